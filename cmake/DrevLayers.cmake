# The layers of DREV, lowest first: a file may include the headers of its own layer and of
# the layers below it, never of a layer above (the build refuses it: drev_check_layers).
# Arrows of the real dependency graph: engine and model use base; runtime uses engine and
# model; report and storage use model; the program's rules use storage, runtime and report;
# the Qt side binds to the rules; the converter uses the rules and the Qt binding library;
# the program starts the windows and registers the components (engine, runtime bridge,
# report generator). Tools, tests, benchmarks and fuzz targets stand above whatever they
# use. Engine and model do not use each other, nor do report and storage, nor converter and
# program: the order within each of those pairs is free.
set(DREV_LAYERS base model engine runtime report storage rules gui converter program tools tests bench fuzz)

# The subjects of the program's rules (app/rules), lowest first: the same rule inside the
# rules' layer. A subject is a folder of include/drev/rules/ and of src/ together; a file
# includes the headers of its own subject and of the subjects below it, never of one above
# (the build refuses it, as between layers). What a lower subject asks of a higher one it
# asks through a link that the higher side sets (the entry form's links(), set by its
# composition in entry_form/). Why this order:
#   settings         the program state, settings, printer, prompts, log: used by all
#   form             the entry form's machinery (FormState, frmEntry, its event routing,
#                    every tab's table of controls), shared by every tab
#   diagram          the flow diagram, which every tab redraws
#   water_chemistry  the feed water's chemistry and the scaling calculation (no form)
#   defaults         a new case from default values (uses the water chemistry)
#   checks           the design and input checks and the pass flux, which the tabs show
#   feed < scaling < configuration < case   the tabs: the Scaling tab reads the Feed tab,
#                    the Configuration tab presses the Scaling tab's GO button, the case
#                    editing (case list, Project Info, tab switching) drives them all
#   run              the calculate command and the calculation run
#   main_window      the main window and its small windows
#   entry_form       the entry form's composition: makes its parts and sets its links
set(DREV_RULES_SUBJECTS settings form diagram water_chemistry defaults checks feed scaling configuration case run
    main_window entry_form)
# A rules file's subject: the folder after these (relative to the source tree).
set(DREV_RULES_SUBJECT_PATTERN "^app/rules/(include/drev/rules|src)/([a-z_]+)/")

# The layer of a file by its folder (relative to the source tree): the first pattern that
# matches wins. A file in a tests/ or journeys/ folder is a test, whatever its folder.
set(DREV_LAYER_FOLDERS
    "(^|/)(tests|journeys)/=tests"
    "^testing/=tests"
    "^base/=base"
    "^model/=model"
    "^engine/=engine"
    "^runtime/=runtime"
    "^report/=report"
    "^app/storage/=storage"
    "^app/rules/=rules"
    "^app/gui/=gui"
    "^converter/=converter"
    "^app/program/=program"
    "^tools/=tools"
    "^bench/=bench"
    "^fuzz/=fuzz")

# The folders that hold headers included without a path of their own ("main_window.h"),
# searched in this order after the including file's own folder. Headers named
# "drev/<part>/..." are found under the include/ folders.
set(DREV_LAYER_INCLUDE_FOLDERS
    base/include model/include engine/include runtime/include report/include
    app/storage/include app/storage/src app/rules/include app/rules/src
    app/gui/ui/include app/gui/pages/include app/gui/windows/include app/gui/windows/src
    converter/include converter/widgets/include
    app/program/include app/program/src
    tools/catalogue tools/data tools/screenshots
    testing testing/integration)

# The folders of the source tree that hold code.
set(DREV_LAYER_CODE_FOLDERS base model engine runtime report app converter tools testing bench fuzz data)

# drev_check_layers(): a target of the build (ALL) that checks every include of the source
# tree against the layers (cmake/CheckLayers.cmake) whenever a file changes; `cmake --build`
# fails with the file, the include and the two layers.
function(drev_check_layers)
  set(sources)
  foreach(folder IN LISTS DREV_LAYER_CODE_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layer_check.stamp)
  add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -D ROOT=${CMAKE_SOURCE_DIR} -D STAMP=${stamp} -P ${DREV_CMAKE_DIR}/CheckLayers.cmake
      DEPENDS ${sources} ${DREV_CMAKE_DIR}/CheckLayers.cmake ${DREV_CMAKE_DIR}/DrevLayers.cmake
      COMMENT "Checking that no file includes a header of a higher layer"
      VERBATIM)
  add_custom_target(drev_layer_check ALL DEPENDS ${stamp})
endfunction()

# The check's own tests (fast): a tree with an upward include through a header's path, one
# through a folder of headers included by name, each refused with the file, the include and
# the two layers; a tree where a subject of the rules includes a higher subject, and one
# with a folder of the rules that is no subject of the order, each refused naming the file,
# the include and the subjects; and a clean tree (downward includes between layers and
# between subjects, a test and a tool above everything) that passes.
function(drev_layer_check_tests)
  set(trees ${DREV_CMAKE_DIR}/tests/layer_check)
  set(script ${DREV_CMAKE_DIR}/CheckLayers.cmake)
  add_test(NAME layer_check/refuses_upward_include
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/upward -P ${script})
  set_tests_properties(layer_check/refuses_upward_include PROPERTIES LABELS fast WILL_FAIL ON)
  add_test(NAME layer_check/names_file_include_and_layers
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/upward -P ${script})
  set_tests_properties(layer_check/names_file_include_and_layers PROPERTIES LABELS fast
      PASS_REGULAR_EXPRESSION "app/rules/src/case/case_defaults\\.cpp includes \"drev/ui/form_binder\\.h\" [^\n]*: rules may not include gui")
  add_test(NAME layer_check/refuses_include_by_folder
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/private -P ${script})
  set_tests_properties(layer_check/refuses_include_by_folder PROPERTIES LABELS fast
      PASS_REGULAR_EXPRESSION "app/rules/src/main_window/welcome\\.cpp includes \"main_window\\.h\" \\(app/gui/windows/src/main_window\\.h\\): rules may not include gui")
  add_test(NAME layer_check/refuses_higher_subject
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/subject_upward -P ${script})
  set_tests_properties(layer_check/refuses_higher_subject PROPERTIES LABELS fast
      PASS_REGULAR_EXPRESSION "app/rules/src/feed/feed_list_panel\\.cpp includes \"drev/rules/configuration/configuration_tab\\.h\" \\(app/rules/include/drev/rules/configuration/configuration_tab\\.h\\): feed may not include configuration")
  add_test(NAME layer_check/refuses_subject_outside_order
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/subject_unknown -P ${script})
  set_tests_properties(layer_check/refuses_subject_outside_order PROPERTIES LABELS fast
      PASS_REGULAR_EXPRESSION "app/rules/src/tanks/tank\\.cpp includes \"drev/rules/settings/settings\\.h\" [^\n]*: tanks is no subject of the order")
  add_test(NAME layer_check/passes_clean_tree
           COMMAND ${CMAKE_COMMAND} -D ROOT=${trees}/clean -P ${script})
  set_tests_properties(layer_check/passes_clean_tree PROPERTIES LABELS fast)
endfunction()
