# Renders one bitmap icon from the SVG: cmake -DCONVERT=... -DSVG=... -DMIDA=48 -DPNG=... -P.
# A failed render (an ImageMagick whose policy refuses SVG, say) leaves the icon out with a
# warning instead of failing the program's build; the package test then reports it missing.
# No time chunks, so the same SVG always gives the same bytes.
execute_process(
  COMMAND ${CONVERT} -background none ${SVG} -depth 8 -resize ${MIDA}x${MIDA}
          -define png:exclude-chunks=date,time ${PNG}
  RESULT_VARIABLE resultat
  ERROR_VARIABLE error)
if(NOT resultat EQUAL 0)
  file(REMOVE ${PNG})
  message(WARNING "The ${MIDA}x${MIDA} icon was not rendered: ${error}")
endif()
