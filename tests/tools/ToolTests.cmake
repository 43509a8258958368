# vq_add_tool_tests(tool): <tool>_tests over the tool's static library and the host model, and
# <tool>_plugin_tests over the plug-in module as the host loads it from build/bin/plugins.
function(vq_add_tool_tests tool)
  vq_add_test(${tool}_tests QT SOURCES ${tool}_test.cpp LIBS vq_${tool} host_model)
  vq_add_test(${tool}_plugin_tests QT SOURCES ${tool}_plugin_test.cpp LIBS host_model)
  add_dependencies(${tool}_plugin_tests ${tool})
  foreach(t ${tool}_tests ${tool}_plugin_tests)
    target_compile_definitions(${t} PRIVATE VQ_PLUGIN_DIR="${VQ_PLUGIN_DIR}" VQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
