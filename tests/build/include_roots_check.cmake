# Reads the build's compile_commands.json and fails when a compile command searches a folder
# it must not: the file system's root, the repository's top (from where front-end code could
# include the player's headers unnoticed), a folder that does not exist, or, for the front
# end's own sources, the player's folder.
#
#   cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<repository> -P this

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
get_filename_component(top "${SOURCE_DIR}" REALPATH)
set(faults "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  string(JSON directory GET "${commands}" ${i} directory)
  # Each -I and -isystem folder, glued (-Ifolder) or apart (-isystem folder).
  string(REGEX MATCHALL "(-I|-isystem )[^ ]+" searched "${command}")
  foreach(option ${searched})
    string(REGEX REPLACE "^(-I|-isystem )" "" folder "${option}")
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${directory}/${folder}")
    endif()
    get_filename_component(real "${folder}" REALPATH)
    if(real STREQUAL "/" OR real STREQUAL top)
      string(APPEND faults "${file}: searches '${folder}', the top of a tree\n")
    elseif(NOT IS_DIRECTORY "${real}")
      string(APPEND faults "${file}: searches '${folder}', which does not exist\n")
    elseif(file MATCHES "^${top}/src/" AND real MATCHES "^${top}/spcplay(/|$)")
      string(APPEND faults "${file}: front-end code searches the player's '${folder}'\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Include folders that should not be searched:\n${faults}")
endif()
message(STATUS "${count} compile commands, every include folder in its place")
