# SPDX-License-Identifier: MIT
radiometeor_test(viewer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_list_box_test.cpp ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp
  LIBS uitestsupport faultsupport OWN_MAIN)
