# SPDX-License-Identifier: MIT
# cmake -Dbuild=BUILD_DIR -Dtree=FOLDER -P install_tree.cmake
# Installs the built tree under FOLDER as a package would put it under /, stale files removed.
file(REMOVE_RECURSE ${tree})
set(ENV{DESTDIR} ${tree})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
