# Compiled alone: in a unity batch it would move the sources after it into other batches, where
# file-scope names of two operations' substates meet.
set_source_files_properties(${CMAKE_SOURCE_DIR}/common/ProgramPool.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
