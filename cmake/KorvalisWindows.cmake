# Windows-only additions to the targets defined above (static plugins of a static Qt).
if(WIN32)
    get_target_property(_korvalis_qt_type Qt5::Core TYPE)
    if(_korvalis_qt_type STREQUAL "STATIC_LIBRARY")
        # Qt's CMake files would link and import every plugin of this Qt, in link order. The
        # launcher takes the plugins of app/staticplugins.cpp only, registered in that file's order,
        # so Qt's own import file of each is left out as well.
        set_property(TARGET Korvalis korvalis_core
                     PROPERTY QT_NO_PLUGINS ${Qt5Gui_PLUGINS} ${Qt5Widgets_PLUGINS})
        target_sources(Korvalis PRIVATE "${CMAKE_SOURCE_DIR}/app/staticplugins.cpp")
        foreach(_korvalis_plugin QWindowsIntegrationPlugin QICOPlugin)
            get_target_property(_korvalis_needs Qt5::${_korvalis_plugin} INTERFACE_LINK_LIBRARIES)
            target_link_libraries(Korvalis PRIVATE "$<TARGET_FILE:Qt5::${_korvalis_plugin}>"
                                                   ${_korvalis_needs})
        endforeach()
    endif()

    option(KORVALIS_WINE_TEST
           "Build the process lister of the end-to-end test under Wine and register the test" OFF)
    if(KORVALIS_WINE_TEST)
        enable_testing()
        add_subdirectory(tests/windows)
    endif()
endif()
