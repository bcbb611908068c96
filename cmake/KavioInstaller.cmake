# The installer Setup and the uninstaller Uninstall_Kavio209. They link only
# what they need: Qt Widgets, the key store, the special folders and the
# dialog service, compiled here on their own rather than through the whole
# platform library.
add_library(kavio_setup_platform STATIC
  platform/desktop/key_store.cpp platform/desktop/special_folders.cpp platform/desktop/help_file.cpp
  platform/desktop/program_icon.cpp
  platform/dialogs/dialog_service.cpp)
target_include_directories(kavio_setup_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(kavio_setup_platform PRIVATE -Wall -Wextra)
target_link_libraries(kavio_setup_platform PUBLIC kavio_core_text Qt6::Widgets)

# The names and the record both programs agree on.
kavio_module(kavio_install_common setup/common LIBS kavio_setup_platform)
# The payload format, shared by the packing step and the installer.
kavio_module(kavio_setup_payload setup/payload LIBS Qt6::Core)
add_executable(kavio_setup_pack setup/pack/pack_main.cpp)
target_compile_options(kavio_setup_pack PRIVATE -Wall -Wextra)
target_link_libraries(kavio_setup_pack PRIVATE kavio_setup_payload)

kavio_module(kavio_setup_lib setup/install setup/wizard setup/texts
  LIBS kavio_install_common kavio_setup_payload Qt6::Widgets ${CMAKE_DL_LIBS})
# The setup program before its payload is appended.
add_executable(Setup_program setup/main.cpp)
target_compile_options(Setup_program PRIVATE -Wall -Wextra)
target_link_libraries(Setup_program PRIVATE kavio_setup_lib)
set_target_properties(Setup_program PROPERTIES OUTPUT_NAME Setup RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/setup_build)
# Its first stage, in front of it in the setup file: C, linked with the C
# library alone, so that it starts on a desktop without Qt and names the
# packages to install.
enable_language(C)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
add_executable(Setup_first_stage setup/first_stage/first_stage.c)
target_include_directories(Setup_first_stage PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(Setup_first_stage PRIVATE -Wall -Wextra)
target_compile_definitions(Setup_first_stage PRIVATE
  KAVIO_QT_PLUGIN_DIR="${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
set_target_properties(Setup_first_stage PROPERTIES OUTPUT_NAME Setup_first_stage
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/setup_build)

kavio_module(kavio_uninstall_lib uninstall LIBS kavio_install_common)
add_executable(Uninstall_Kavio209 uninstall/main.cpp)
target_compile_options(Uninstall_Kavio209 PRIVATE -Wall -Wextra)
target_link_libraries(Uninstall_Kavio209 PRIVATE kavio_uninstall_lib)

# The payload: the files the installer writes into the installation folder,
# in this order.
find_program(KAVIO_PYTHON python3 REQUIRED)
set(KAVIO_PAYLOAD_DIR ${CMAKE_BINARY_DIR}/setup_payload)
set(payload_tool ${PROJECT_SOURCE_DIR}/setup/tools/make_payload_files.py)
set(sounds sound1.wav sound2.wav sound3.wav sound4.wav)
list(TRANSFORM sounds PREPEND ${KAVIO_PAYLOAD_DIR}/ OUTPUT_VARIABLE sound_files)
add_custom_command(OUTPUT ${KAVIO_PAYLOAD_DIR}/Kavio209
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVIO_PAYLOAD_DIR}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${KAVIO_PAYLOAD_DIR}/Kavio209 $<TARGET_FILE:Kavio209>
  DEPENDS Kavio209 VERBATIM)
add_custom_command(OUTPUT ${KAVIO_PAYLOAD_DIR}/Uninstall_Kavio209
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVIO_PAYLOAD_DIR}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${KAVIO_PAYLOAD_DIR}/Uninstall_Kavio209 $<TARGET_FILE:Uninstall_Kavio209>
  DEPENDS Uninstall_Kavio209 VERBATIM)
# The help (docs/help: its style sheet, and a folder of pages and pictures
# per language) goes into the folder help/ of the installation, and the
# icon, as they are in the tree.
file(GLOB_RECURSE help_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/docs
  ${PROJECT_SOURCE_DIR}/docs/help/*.html ${PROJECT_SOURCE_DIR}/docs/help/*.css ${PROJECT_SOURCE_DIR}/docs/help/*.png)
list(SORT help_sources)
set(help_pages ${help_sources})
foreach(page IN LISTS help_pages)
  get_filename_component(page_dir ${KAVIO_PAYLOAD_DIR}/${page} DIRECTORY)
  add_custom_command(OUTPUT ${KAVIO_PAYLOAD_DIR}/${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${page_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/${page} ${KAVIO_PAYLOAD_DIR}/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} VERBATIM)
endforeach()
add_custom_command(OUTPUT ${KAVIO_PAYLOAD_DIR}/Kavio209.svg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVIO_PAYLOAD_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/setup/icons/Kavio209.svg ${KAVIO_PAYLOAD_DIR}/Kavio209.svg
  DEPENDS ${PROJECT_SOURCE_DIR}/setup/icons/Kavio209.svg VERBATIM)
add_custom_command(OUTPUT ${KAVIO_PAYLOAD_DIR}/Kavio2_rus.lng
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVIO_PAYLOAD_DIR}
  COMMAND ${KAVIO_PYTHON} ${payload_tool} language ${PROJECT_SOURCE_DIR}/shell/lang/tables/ru.txt
    ${KAVIO_PAYLOAD_DIR}/Kavio2_rus.lng
  DEPENDS ${payload_tool} ${PROJECT_SOURCE_DIR}/shell/lang/tables/ru.txt VERBATIM)
add_custom_command(OUTPUT ${sound_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVIO_PAYLOAD_DIR}
  COMMAND ${KAVIO_PYTHON} ${payload_tool} sounds ${KAVIO_PAYLOAD_DIR}
  DEPENDS ${payload_tool} VERBATIM)

set(payload_names Kavio209 Uninstall_Kavio209 ${help_pages} Kavio209.svg Kavio2_rus.lng ${sounds})
set(payload_args)
set(payload_files)
foreach(name IN LISTS payload_names)
  list(APPEND payload_args "${name}=${KAVIO_PAYLOAD_DIR}/${name}")
  list(APPEND payload_files ${KAVIO_PAYLOAD_DIR}/${name})
endforeach()
# Setup: the stripped first stage and wizard with the payload and its trailer appended.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/Setup
  COMMAND ${CMAKE_STRIP} --strip-all -o ${CMAKE_BINARY_DIR}/setup_build/Setup_first_stage.stripped
    $<TARGET_FILE:Setup_first_stage>
  COMMAND ${CMAKE_STRIP} --strip-all -o ${CMAKE_BINARY_DIR}/setup_build/Setup.stripped $<TARGET_FILE:Setup_program>
  COMMAND kavio_setup_pack ${CMAKE_BINARY_DIR}/setup_build/Setup_first_stage.stripped ${CMAKE_BINARY_DIR}/bin/Setup
    --wizard ${CMAKE_BINARY_DIR}/setup_build/Setup.stripped ${payload_args}
  DEPENDS Setup_first_stage Setup_program kavio_setup_pack ${payload_files} VERBATIM)
add_custom_target(Setup ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/Setup)
