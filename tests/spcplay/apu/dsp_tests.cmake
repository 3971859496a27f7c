# The DSP against samples, envelopes and echo set up by the tests.
target_sources(apu_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dsp_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_voice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_envelope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_chip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_cpu_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_test_scalar_paths.cpp
)
