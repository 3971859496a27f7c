# The tag reading and text decoding both programs share: plain C++ with no library, so that the
# fuzz build can compile it beside the loaders. Shift-JIS goes through each system's converter.
set(CORVALEN_SONG_TAG_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/song_tags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag_text.cpp
)
if(WIN32)
  list(APPEND CORVALEN_SONG_TAG_SOURCES ${CMAKE_CURRENT_LIST_DIR}/win32/shift_jis.cpp)
else()
  list(APPEND CORVALEN_SONG_TAG_SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix/shift_jis.cpp)
endif()
set(CORVALEN_SONG_TAG_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
