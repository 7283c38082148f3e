radiometeor_test(viewer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_list_box_test.cpp ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ui_test_main.cpp ${CMAKE_CURRENT_LIST_DIR}/window_driver.cpp
  LIBS ui faultsupport Qt6::Test)
radiometeor_test_timeout(viewer_tests 120)
