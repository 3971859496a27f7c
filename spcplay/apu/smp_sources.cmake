# Filled in by the part it names.
