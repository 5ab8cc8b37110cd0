# The four Open Sans faces the game draws its text with, copied from Debian's
# fonts-open-sans into Assets/Fonts, where the game reads them (not committed).
set(OPEN_SANS_DIR "/usr/share/fonts/truetype/open-sans" CACHE PATH "Where fonts-open-sans installs its faces")
set(open_sans_outputs)
foreach(face Regular Bold Italic BoldItalic)
  set(source "${OPEN_SANS_DIR}/OpenSans-${face}.ttf")
  set(target "${PROJECT_SOURCE_DIR}/Assets/Fonts/OpenSans-${face}.ttf")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing: install fonts-open-sans (scripts/setup)")
  endif()
  add_custom_command(OUTPUT "${target}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${source}" "${target}"
    DEPENDS "${source}"
    COMMENT "Copying OpenSans-${face}.ttf into Assets/Fonts"
    VERBATIM)
  list(APPEND open_sans_outputs "${target}")
endforeach()
add_custom_target(open_sans_fonts ALL DEPENDS ${open_sans_outputs})
