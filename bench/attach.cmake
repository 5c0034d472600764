# Included right after the top project() call (CMAKE_PROJECT_Lumivane_INCLUDE, set only by
# scripts/bench.sh): adds the benchmark's targets to the tree without the tree knowing of them.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} bench)
