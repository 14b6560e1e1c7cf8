# The allowed include edges between the source folders, bottom to top.
# A folder may include itself and the folders listed for it, nothing else.
# Run as a script: cmake -DROOT=<source dir> [-DSTAMP=<file>] -P Layering.cmake
# It names every include that breaks the table and fails.
#
#   engine/core
#   engine/{input,storage,physics,navigation,render,audio,net}  -> core
#   engine/{ui,animation}                                       -> core, input, render
#   engine/runtime                                              -> every engine folder below
#   engine/platform                                             -> every engine folder below, runtime too
#
# engine/runtime sits below engine/platform: the set-up of a run's systems
# takes the render device as a RenderDevice (engine/render) and never needs
# the window, so tests and benchmarks use it with no platform started. The
# platform needs nothing of the runtime either; the app joins the two.
#
#   game/utilities   -> engine
#   game/state       -> utilities
#   game/services    -> state, utilities
#   game/economy     -> services, state, utilities
#   game/match       -> economy, services, state, utilities
#   game/game_flow   -> match, economy, services, state, utilities
#   game/screens     -> game_flow and everything below it
#   game/scene       -> every game folder (the composition root)
#   app              -> game, engine
set(engine_all engine/core engine/input engine/storage engine/physics engine/navigation
  engine/render engine/audio engine/net engine/ui engine/animation engine/runtime engine/platform)
set(allow_engine/core "")
foreach(leaf input storage physics navigation render audio net)
  set(allow_engine/${leaf} engine/core)
endforeach()
set(allow_engine/ui engine/core engine/input engine/render)
set(allow_engine/animation engine/core engine/input engine/render)
set(allow_engine/runtime engine/core engine/input engine/storage engine/physics engine/navigation
  engine/render engine/audio engine/net engine/ui engine/animation)
set(allow_engine/platform ${allow_engine/runtime} engine/runtime)
set(allow_game/utilities ${engine_all})
set(allow_game/state ${allow_game/utilities} game/utilities)
set(allow_game/services ${allow_game/state} game/state)
set(allow_game/economy ${allow_game/services} game/services)
set(allow_game/match ${allow_game/economy} game/economy)
set(allow_game/game_flow ${allow_game/match} game/match)
set(allow_game/screens ${allow_game/game_flow} game/game_flow)
set(allow_game/scene ${allow_game/screens} game/screens)
set(allow_app ${allow_game/scene} game/scene)
set(folders ${engine_all} game/utilities game/state game/services game/economy game/match
  game/game_flow game/screens game/scene app)

set(bad "")
foreach(folder ${folders})
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|game|app)/")
    foreach(line ${lines})
      string(REGEX MATCH "\"((engine|game)/[A-Za-z_]+|app)/" m "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL "" OR target STREQUAL folder)
        continue()
      endif()
      list(FIND allow_${folder} ${target} found)
      if(found EQUAL -1)
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(STRIP "${line}" line)
        list(APPEND bad "  ${rel}: ${line}  (${folder} may not include ${target})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes against the layering table:\n${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
