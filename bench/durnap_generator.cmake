# The made-up Durnap installation generator: a plain C++ library that the
# benchmarks, the generate_durnap tool and the data tests share.
if(NOT TARGET velkor_durnap_generator)
  add_library(velkor_durnap_generator STATIC
    ${CMAKE_CURRENT_LIST_DIR}/durnap_generator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/durnap_generator.h)
  target_include_directories(velkor_durnap_generator PUBLIC ${CMAKE_CURRENT_LIST_DIR})
endif()
