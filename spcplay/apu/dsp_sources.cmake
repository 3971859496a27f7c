# The DSP: voices, envelopes, echo and the interpolation table.
target_sources(spcplay_apu PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dsp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_echo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_resting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_sample_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_cpu_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_register_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_end_flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dsp_checked_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaussian_table.cpp
)
