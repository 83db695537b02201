# nlohmann's JSON library, header-only, as the target json::nlohmann. Debian installs it in
# /usr/include, which a cross build must not search as a whole (the host's C library is there), so the
# Windows build sees only the library's own folder.
add_library(halvex_json INTERFACE)
add_library(json::nlohmann ALIAS halvex_json)
if(CMAKE_CROSSCOMPILING)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
    file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
    target_include_directories(halvex_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json-include)
else()
    find_package(nlohmann_json 3 REQUIRED)
    target_link_libraries(halvex_json INTERFACE nlohmann_json::nlohmann_json)
endif()
