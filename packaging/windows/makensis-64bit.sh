#!/bin/sh
# NSIS for a 64-bit Unicode installer: the target is chosen before the installer's script is
# read, which the script that CPack writes has no place for.
exec makensis "-XTarget amd64-unicode" "$@"
