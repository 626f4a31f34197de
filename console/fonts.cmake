# The graphics fonts come from Debian's console fonts (package console-setup-linux),
# turned into a source file of the build tree; no font file is kept in the repository.
set(DFTLAB_FONT_DIR /usr/share/consolefonts CACHE PATH "Folder of the PSF console fonts")
set(dftlab_font_14 ${DFTLAB_FONT_DIR}/Lat15-VGA14.psf.gz)
set(dftlab_font_16 ${DFTLAB_FONT_DIR}/Lat15-VGA16.psf.gz)
foreach(font ${dftlab_font_14} ${dftlab_font_16})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Console font ${font} is missing: install the Debian package "
                        "console-setup-linux (apt-get install console-setup-linux)")
  endif()
endforeach()

find_package(ZLIB REQUIRED)
add_executable(dftlab_make_font ${CMAKE_CURRENT_SOURCE_DIR}/fontgen/make_font.cpp)
target_link_libraries(dftlab_make_font PRIVATE ZLIB::ZLIB)
set_target_properties(dftlab_make_font PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(dftlab_font_source ${CMAKE_CURRENT_BINARY_DIR}/console_font.cpp)
add_custom_command(
  OUTPUT ${dftlab_font_source}
  COMMAND dftlab_make_font ${dftlab_font_source} ${dftlab_font_14} ${dftlab_font_16}
  DEPENDS dftlab_make_font ${dftlab_font_14} ${dftlab_font_16}
  COMMENT "Making the console fonts from ${DFTLAB_FONT_DIR}"
  VERBATIM)
target_sources(dftlab_console PRIVATE ${dftlab_font_source})
