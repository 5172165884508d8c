# The layers of the program: each folder of src/ may include headers only of the folders listed for
# it, the same libraries its CMake target links. A header of a higher layer included from a lower
# one stops the configuration, naming the file and the line.
#
#   common ← exchequer ← records ← settings ← package ← tasks ← run ← cli, app
#   common ← output ←────────────── settings, package
set(LB_LAYERS
  "common:common"
  "exchequer:common exchequer"
  "records:common exchequer records"
  "output:common output"
  "package:common exchequer records output settings package"
  "settings:common exchequer records output settings"
  "tasks:common exchequer records output package settings tasks"
  "run:common exchequer records output package settings tasks run"
  "cli:common exchequer records output package settings tasks run cli standin"
  "app:common exchequer records output package settings tasks run app standin")

function(lb_check_layers)
  foreach(entry ${LB_LAYERS})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE " " ";" allowed "${allowed}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" included "${line}")
        if(NOT included IN_LIST allowed)
          file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
          message(FATAL_ERROR "${name}: ${line} reaches from src/${folder} into src/${included}, "
                              "which it may not use (see cmake/Layers.cmake)")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
