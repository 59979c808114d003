# Installs the interface's npm packages when package-lock.json changed since
# the last install (npm copies the lock into node_modules/.package-lock.json).
#   cmake -DUI_DIR=<ui folder> -DNPM=<npm> -P install_ui_packages.cmake
set(installed "${UI_DIR}/node_modules/.package-lock.json")
if(NOT EXISTS "${installed}" OR "${UI_DIR}/package-lock.json" IS_NEWER_THAN "${installed}")
  execute_process(COMMAND "${NPM}" ci --no-audit --no-fund WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${UI_DIR}")
  endif()
endif()
