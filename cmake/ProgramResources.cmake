# kalvorin_add_program_resources(<target> <description> [<line>...]): gives a
# Windows program its version resource, with `description` as the file's
# description, and the further resource lines given (an icon, a manifest).
function(kalvorin_add_program_resources target description)
  set(KALVORIN_RC_NAME ${target})
  set(KALVORIN_RC_DESCRIPTION ${description})
  list(JOIN ARGN "\n" KALVORIN_RC_EXTRA)
  string(REPLACE "." "," KALVORIN_VERSION_COMMAS ${PROJECT_VERSION})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramResources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
