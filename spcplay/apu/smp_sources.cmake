# The sound unit's CPU: instructions, I/O registers, timers and boot ROM.
target_sources(spcplay_apu PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/smp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_execute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_wait_loops.cpp
)
