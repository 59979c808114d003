# The interface's production build, embedded into the program. Sets
# `interface_dist` (the folder of built files) and `interface_dist_depends`.
#
# By default ui/ is built with npm into the build folder; npm ci runs only
# when ui/package-lock.json changed. -DINKPRESS_UI_DIST=<folder> embeds a
# folder of already built files instead.
set(INKPRESS_UI_DIST "" CACHE PATH "Embed this folder of built interface files instead of building ui/")

if(INKPRESS_UI_DIST)
  set(interface_dist "${INKPRESS_UI_DIST}")
  file(GLOB_RECURSE interface_dist_depends CONFIGURE_DEPENDS "${interface_dist}/*")
  return()
endif()

find_program(NPM_EXECUTABLE npm REQUIRED)
set(ui_dir "${PROJECT_SOURCE_DIR}/ui")
set(interface_dist "${CMAKE_CURRENT_BINARY_DIR}/ui-dist")
set(stamp "${CMAKE_CURRENT_BINARY_DIR}/ui-dist.stamp")

file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS "${ui_dir}/src/*" "${ui_dir}/public/*")
list(FILTER ui_sources EXCLUDE REGEX "\\.test\\.[jt]sx?$")
file(GLOB ui_setup CONFIGURE_DEPENDS "${ui_dir}/*.json" "${ui_dir}/*.ts" "${ui_dir}/*.js" "${ui_dir}/*.html")

add_custom_command(
  OUTPUT "${stamp}"
  COMMAND "${CMAKE_COMMAND}" -DUI_DIR=${ui_dir} -DNPM=${NPM_EXECUTABLE}
          -P "${CMAKE_CURRENT_LIST_DIR}/install_ui_packages.cmake"
  COMMAND "${NPM_EXECUTABLE}" run build -- --outDir "${interface_dist}" --emptyOutDir --logLevel warn
  COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
  WORKING_DIRECTORY "${ui_dir}"
  DEPENDS ${ui_sources} ${ui_setup}
  COMMENT "Building the interface (ui/)"
  VERBATIM)
set(interface_dist_depends "${stamp}")
