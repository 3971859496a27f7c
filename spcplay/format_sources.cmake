# The loaders of SPC files and save states: plain C++ without libraries, so that the fuzz
# build can compile them on their own. File names are the one part that differs by system.
set(SPCPLAY_FORMAT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/spc_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zst_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_files.cpp
)
if(WIN32)
  list(APPEND SPCPLAY_FORMAT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/win32/system_files.cpp)
else()
  list(APPEND SPCPLAY_FORMAT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix/system_files.cpp)
endif()
