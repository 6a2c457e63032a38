# cmake --install lays out a ready program folder in the prefix: the two programs (and
# the modules that kavrik loads from beside itself),
# fresh database files (made by mkdb, only when the folder has none yet, so that an
# install over an existing folder keeps the user's data), the photo folders, the
# attribution and licence text that the shipped reference data ask for, and the user
# guide. The database and those texts form the component "data", the guide the component
# "help"; the tests install each on its own.
foreach(_exe kavrik veltrin)
  if(TARGET ${_exe})
    install(TARGETS ${_exe} RUNTIME DESTINATION .)
  endif()
endforeach()
foreach(_module tarkolin_webview tarkolin_texturehost tarkolin_network tarkolin_tiff tarkolin_zip tarkolin_print tarkolin_charts)
  if(TARGET ${_module})
    install(TARGETS ${_module} LIBRARY DESTINATION .)
  endif()
endforeach()

if(TARGET mkdb)
  install(CODE "
    set(_folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    if(EXISTS \"\${_folder}/Tarkolin.db\")
      message(STATUS \"Keeping the existing database files in \${_folder}\")
    else()
      message(STATUS \"Creating the database files in \${_folder}\")
      execute_process(COMMAND \"$<TARGET_FILE:mkdb>\" --data \"${TARKOLIN_REFDATA_DIR}\" \"\${_folder}\"
                      RESULT_VARIABLE _mkdb_result)
      if(NOT _mkdb_result EQUAL 0)
        message(FATAL_ERROR \"mkdb failed (\${_mkdb_result})\")
      endif()
    endif()
  " COMPONENT data)
  install(FILES ${TARKOLIN_REFDATA_ATTRIBUTION} ${TARKOLIN_REFDATA_DIR}/Apache-2.0.txt
                ${TARKOLIN_REFDATA_DIR}/Unicode-DFS-2016.txt DESTINATION . COMPONENT data)
endif()

install(DIRECTORY DESTINATION Fotok)
install(DIRECTORY DESTINATION Fotopcsh)

# The user guide, made in the build (tools/helpdoc); the help command opens it.
if(TARGET helpdoc)
  install(FILES ${TARKOLIN_HELP_PDF} DESTINATION . COMPONENT help)
endif()
