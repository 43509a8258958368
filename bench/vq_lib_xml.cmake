if(TARGET vq_lib)
  vq_add_bench(vq_lib_xml_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vq_lib_xml_bench.cpp LIBS vq_lib)
endif()
