# The controller's main window, its job sender and the program StrovexCNCManager.
qt_add_library(strovex_manager_ui STATIC
  ControllerStartup.cpp
  TDesktopDialogs.cpp
  TMainForm.cpp
  TMyPortSender.cpp
  TShowRequestServer.cpp
)
target_link_libraries(strovex_manager_ui PUBLIC strovex_controller_ui strovex_spool strovex_version
  strovex_foundation_widgets Qt6::Widgets Qt6::Network)

qt_add_executable(StrovexCNCManager main.cpp)
target_link_libraries(StrovexCNCManager PRIVATE strovex_manager_ui)
strovex_add_version_block(StrovexCNCManager TRANSLATION ${STROVEX_TRANSLATION_CONTROLLER}
  DESCRIPTION "Strovex CNC Manager" PRODUCT_NAME "Strovex CNC Manager")
# The program runs on the simulated machine from the program folder.
add_dependencies(StrovexCNCManager io)

strovex_add_test(TMainFormTest SOURCES tests/TMainFormTest.cpp LIBS strovex_manager_ui Qt6::Test)
target_compile_definitions(TMainFormTest PRIVATE STROVEX_MANAGER_EXE="$<TARGET_FILE:StrovexCNCManager>")
add_dependencies(TMainFormTest StrovexCNCManager)
