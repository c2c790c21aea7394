quorl_add_test(tst_vexaimage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vexaimage.cpp LIBS quorl_media_widgets)
# The same cases again on high-density screens, whole and fractional.
foreach(scale 2 1.5)
  string(REPLACE "." "_" suffix ${scale})
  add_test(NAME tst_vexaimage_scale${suffix} COMMAND tst_vexaimage)
  set_tests_properties(tst_vexaimage_scale${suffix} PROPERTIES
    ENVIRONMENT "${QUORL_TEST_ENV};QT_SCALE_FACTOR=${scale}" TIMEOUT 600)
endforeach()
