# The sound unit's CPU against small hand-assembled programs.
target_sources(apu_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/smp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_io_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_code_fetch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_wait_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smp_cycles_test.cpp
)
# CPU and DSP together.
target_sources(apu_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/apu_test.cpp)
