radiometeor_test(log_list_box_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_list_box_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ui_test_main.cpp
  LIBS ui Qt6::Test)
