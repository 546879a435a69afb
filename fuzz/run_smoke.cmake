# Runs one fuzz target for a fixed number of inputs from a fixed seed, starting from an empty
# work corpus and the seed folders (cmake -P; the variables come from fuzz/CMakeLists.txt).
foreach(variable FUZZER WORK_CORPUS SEED_DIRS RUNS SEED)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "run_smoke.cmake: ${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_CORPUS})
file(MAKE_DIRECTORY ${WORK_CORPUS})
# -timeout bounds one input, not the run: a hang is a finding. It is wall-clock time, so it is
# generous enough for a slow input on a busy machine not to count as one.
execute_process(
    COMMAND ${FUZZER} -runs=${RUNS} -seed=${SEED} -rss_limit_mb=2048 -timeout=60
            -print_final_stats=1 ${WORK_CORPUS} ${SEED_DIRS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed: ${result}")
endif()
