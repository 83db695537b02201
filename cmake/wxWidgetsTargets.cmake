# Debian ships no wxWidgets package configuration, so the FindwxWidgets module (through wx-config)
# finds the toolkit and its results are wrapped in imported targets:
#   wx::base  the non-GUI base library alone, for the register model and the command-line tool
#   wx::core  the GUI set (core and base), for the viewer and the window program

function(halvex_wrap_wx target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    # Imported include directories count as system headers, so the toolkit's own warnings stay out of ours.
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${wxWidgets_INCLUDE_DIRS}"
        INTERFACE_COMPILE_DEFINITIONS "${wxWidgets_DEFINITIONS}"
        INTERFACE_COMPILE_OPTIONS "${wxWidgets_CXX_FLAGS}"
        INTERFACE_LINK_LIBRARIES "${wxWidgets_LIBRARIES}")
endfunction()

# The base-only search must come first: a later search for the GUI set replaces its results.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
halvex_wrap_wx(wx::base)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
halvex_wrap_wx(wx::core)

# On GTK the program also asks GTK itself for what the toolkit does not offer (accessible names, the
# window manager's real frame, the display backend): gtk::gtk is GTK 3, the one the toolkit is built on.
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
    add_library(gtk::gtk ALIAS PkgConfig::GTK3)
endif()
