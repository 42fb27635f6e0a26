# vantrell_model_and_view(name LIBS... [VIEW_LIBS...] [SYSTEM_LIBS...]): a folder of
# portable models and their thin Win32 views. The library name holds the folder's
# own *.cpp and links LIBS; in the Windows build, name_win32 holds win32/*.cpp and
# links name, VIEW_LIBS (both seen by its users) and the system's SYSTEM_LIBS.
function(vantrell_model_and_view name)
  cmake_parse_arguments(F "" "" "LIBS;VIEW_LIBS;SYSTEM_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${F_LIBS})
  if(WIN32)
    file(GLOB view_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
    add_library(${name}_win32 STATIC ${view_sources})
    target_link_libraries(${name}_win32 PUBLIC ${name} ${F_VIEW_LIBS} PRIVATE ${F_SYSTEM_LIBS})
  endif()
endfunction()
