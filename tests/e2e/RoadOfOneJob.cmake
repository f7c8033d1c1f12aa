# The road of one job: the editor's job file run by the controller on the simulated machine, and the
# check that the machine cut what was drawn.
add_library(strovex_e2e_support STATIC CutPathCheck.cpp RoadDrawing.cpp SpoolRun.cpp)
target_link_libraries(strovex_e2e_support PUBLIC strovex_editor_io strovex_spool)

strovex_add_test(road_of_one_job_test SOURCES RoadOfOneJobTest.cpp
  LIBS strovex_e2e_support strovex_editor_io strovex_controller strovex_spool)

# The road of a DXF drawing: imported through the editor's plug-in host with the DXF plug-in, its tools
# chosen in the plug-in's Tools dialog.
strovex_add_test(dxf_road_test SOURCES DxfRoadTest.cpp
  LIBS strovex_e2e_support strovex_editor_io strovex_controller Qt6::Widgets Qt6::Test)
add_dependencies(dxf_road_test DrawImport)

# The same road through the real controller program on a virtual X display, its tool-change windows
# answered with keystrokes.
find_package(X11 REQUIRED)
strovex_add_test(controller_process_road_test SOURCES ControllerProcessRoadTest.cpp XKeyboard.cpp
  LIBS strovex_e2e_support Qt6::Core X11::X11)
add_dependencies(controller_process_road_test StrovexCNCManager io)

# The road of a G-code program: imported through the plug-in host and PathImport.so, saved, run.
strovex_add_test(gcode_road_test SOURCES GCodeRoadTest.cpp
  LIBS strovex_e2e_support strovex_controller strovex_gcode_test_support Qt6::Widgets Qt6::Test)
add_dependencies(gcode_road_test PathImport)
