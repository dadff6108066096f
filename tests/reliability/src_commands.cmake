# src_commands.cmake - keeps the entries of a compilation database that
# compile the program's own sources.
#
#   cmake -DIN=compile_commands.json -DOUT=dir/compile_commands.json \
#         -DSRC=/path/to/src -P src_commands.cmake
file(READ ${IN} all)
string(JSON count LENGTH "${all}")
set(kept "[]")
set(n 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON entry GET "${all}" ${i})
  string(JSON file GET "${entry}" file)
  if(file MATCHES "^${SRC}/[^/]+\\.(c|cc|cpp)$" AND EXISTS "${file}")
    string(JSON kept SET "${kept}" ${n} "${entry}")
    math(EXPR n "${n} + 1")
    message("${file}")
  endif()
endforeach()
file(WRITE ${OUT} "${kept}\n")
