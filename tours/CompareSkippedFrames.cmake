# Runs a tour twice, as the tour tests do and with --skip-frames (composing
# only the frames the window would draw, shooting what it would show), and
# fails unless both give the same trace and the same screenshots.
#   cmake -DPROGRAM=toyphone -DTOUR=x.tour -DOUT=dir -P CompareSkippedFrames.cmake
foreach(mode every skipped)
  set(dir ${OUT}/${mode})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(extra)
  if(mode STREQUAL "skipped")
    set(extra --skip-frames)
  endif()
  execute_process(COMMAND ${PROGRAM} --headless --trace --script ${TOUR} --clock 10:10 --seed 7
                          --writable ${dir} ${extra}
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${mode}: exit status ${status}\n${err}")
  endif()
  string(REGEX MATCHALL "trace [^\n]*" trace_${mode} "${err}")
  file(GLOB shots_${mode} RELATIVE ${dir} ${dir}/*.png)
  list(SORT shots_${mode})
endforeach()
if(NOT trace_every STREQUAL trace_skipped)
  message(FATAL_ERROR "the traces differ (compare the runs in ${OUT})")
endif()
if(NOT shots_every STREQUAL shots_skipped)
  message(FATAL_ERROR "screenshots ${shots_every} against ${shots_skipped}")
endif()
list(LENGTH shots_every count)
if(count EQUAL 0)
  message(FATAL_ERROR "the tour wrote no screenshots")
endif()
foreach(shot ${shots_every})
  # The same program writes the same pixels into the same bytes.
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/every/${shot} ${OUT}/skipped/${shot}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${shot} differs with skipped frames (see ${OUT})")
  endif()
endforeach()
message(STATUS "${count} screenshots and the trace are the same with skipped frames")
