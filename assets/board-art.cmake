# Writes the board art from the default board, so the drawn spots always sit where the game
# service puts the coins.  cmake -DBOARD_JSON=board.json -DOUT=board.svg -P board-art.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${BOARD_JSON}" json)
string(JSON count LENGTH "${json}" points)
if(count LESS 2)
  message(FATAL_ERROR "board-art: ${BOARD_JSON} holds fewer than two points")
endif()
math(EXPR last "${count} - 1")

# Each point's coordinates as written, and their whole-pixel parts for the curve's control points.
foreach(i RANGE ${last})
  string(JSON x GET "${json}" points ${i} x)
  string(JSON y GET "${json}" points ${i} y)
  if(NOT x MATCHES "^-?[0-9]+(\\.[0-9]+)?$" OR NOT y MATCHES "^-?[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "board-art: point ${i} has no numeric x and y")
  endif()
  set(X${i} "${x}")
  set(Y${i} "${y}")
  string(REGEX REPLACE "\\..*$" "" xi "${x}")
  string(REGEX REPLACE "\\..*$" "" yi "${y}")
  set(XI${i} ${xi})
  set(YI${i} ${yi})
endforeach()

# A closed Catmull-Rom curve through the points, in play order, as cubic Beziers.
set(d "M${X0},${Y0}")
foreach(i RANGE ${last})
  math(EXPR i0 "(${i} + ${count} - 1) % ${count}")
  math(EXPR i2 "(${i} + 1) % ${count}")
  math(EXPR i3 "(${i} + 2) % ${count}")
  math(EXPR c1x "${XI${i}} + (${XI${i2}} - ${XI${i0}}) / 6")
  math(EXPR c1y "${YI${i}} + (${YI${i2}} - ${YI${i0}}) / 6")
  math(EXPR c2x "${XI${i2}} - (${XI${i3}} - ${XI${i}}) / 6")
  math(EXPR c2y "${YI${i2}} - (${YI${i3}} - ${YI${i}}) / 6")
  string(APPEND d " C${c1x},${c1y} ${c2x},${c2y} ${X${i2}},${Y${i2}}")
endforeach()
string(APPEND d " Z")

set(fills "#59d8ff;#ff7bd5;#ffd34d;#7be36b")
set(svg "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"1024\" height=\"768\" viewBox=\"0 0 1024 768\">
<!-- Generated from services/content/board.json by assets/board-art.cmake: edit those, not this. -->
<defs>
<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0.45\" stop-color=\"#ffffff\" stop-opacity=\"0.35\"/><stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/></radialGradient>
<radialGradient id=\"pad\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#59d8ff\" stop-opacity=\"0.16\"/><stop offset=\"1\" stop-color=\"#59d8ff\" stop-opacity=\"0\"/></radialGradient>
")
set(k 0)
foreach(c IN LISTS fills)
  string(APPEND svg "<radialGradient id=\"s${k}\" cx=\"0.38\" cy=\"0.32\" r=\"0.75\"><stop offset=\"0\" stop-color=\"#ffffff\"/><stop offset=\"0.35\" stop-color=\"${c}\"/><stop offset=\"1\" stop-color=\"#1b1f4a\"/></radialGradient>\n")
  math(EXPR k "${k} + 1")
endforeach()
string(APPEND svg "</defs>
<circle cx=\"512\" cy=\"370\" r=\"150\" fill=\"url(#pad)\"/>
<circle cx=\"512\" cy=\"370\" r=\"112\" fill=\"none\" stroke=\"#59d8ff\" stroke-opacity=\"0.25\" stroke-width=\"2\" stroke-dasharray=\"4,10\"/>
<circle cx=\"512\" cy=\"370\" r=\"132\" fill=\"none\" stroke=\"#ff7bd5\" stroke-opacity=\"0.18\" stroke-width=\"2\" stroke-dasharray=\"2,14\"/>
<path d=\"${d}\" fill=\"none\" stroke=\"#59d8ff\" stroke-opacity=\"0.18\" stroke-width=\"22\" stroke-linejoin=\"round\"/>
<path d=\"${d}\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.6\" stroke-width=\"5\" stroke-linecap=\"round\" stroke-dasharray=\"1,15\"/>
")
foreach(i RANGE ${last})
  math(EXPR k "${i} % 4")
  string(APPEND svg "<circle cx=\"${X${i}}\" cy=\"${Y${i}}\" r=\"34\" fill=\"url(#glow)\"/>")
  string(APPEND svg "<circle id=\"spot-${i}\" cx=\"${X${i}}\" cy=\"${Y${i}}\" r=\"24\" fill=\"url(#s${k})\" stroke=\"#ffffff\" stroke-width=\"3\"/>")
  string(APPEND svg "<circle cx=\"${X${i}}\" cy=\"${Y${i}}\" r=\"16\" fill=\"none\" stroke=\"#1b1f4a\" stroke-opacity=\"0.35\" stroke-width=\"2\"/>\n")
endforeach()
string(APPEND svg "</svg>\n")

# Written only when it changes, so rebuilds stay quiet.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${svg}" @ONLY)
