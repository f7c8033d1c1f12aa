# Spool folders and job pick-up: window-free, driven by the main window's timer and actions.
add_library(strovex_spool STATIC
  JobPickup.cpp
  SpoolFolders.cpp
)
target_link_libraries(strovex_spool PUBLIC strovex_log strovex_platform)

strovex_add_test(controller_spool_test
  SOURCES tests/SpoolFoldersTest.cpp tests/JobPickupTest.cpp
  LIBS strovex_spool strovex_jobs)
