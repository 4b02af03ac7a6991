# Resource files that the program reads from its own folder (the resource
# directory on Linux is the executable's directory).
set(KORVANE_SHIPPED_RESOURCES ${PROJECT_SOURCE_DIR}/data/passive_mappings.json)

# korvane_ship_resources(<target>): copies the resources beside the target's executable.
function(korvane_ship_resources target)
  foreach(f ${KORVANE_SHIPPED_RESOURCES})
    get_filename_component(name ${f} NAME)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} $<TARGET_FILE_DIR:${target}>/${name}
      VERBATIM)
  endforeach()
endfunction()

include(GNUInstallDirs)
install(FILES ${KORVANE_SHIPPED_RESOURCES} DESTINATION ${CMAKE_INSTALL_BINDIR})
