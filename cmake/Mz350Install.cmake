# What `cmake --install` puts where on a Linux desktop, and the Debian package built from it
# (`cpack -G DEB`). Build the package from the `package` preset, whose prefix is /usr.
if(NOT UNIX OR APPLE)
    return()
endif()

include(GNUInstallDirs)

# The desktop entry, the metainfo file and Wayland's window matching all use this name.
set(MZ350_APP_ID org.mz350control.mz350)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${PROJECT_BINARY_DIR}/packaging)

# Debian 12 keeps udev rules under /lib; any other prefix gets its own lib/udev/rules.d, which
# udev reads for /usr/local as well.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(udev_rules_default /lib/udev/rules.d)
else()
    set(udev_rules_default lib/udev/rules.d)
endif()
set(MZ350_UDEV_RULES_DIR ${udev_rules_default} CACHE STRING "Where the USB access rule goes")

# Programs.
set(programs mz350ctl mz350-sim)
if(TARGET mz350)
    list(APPEND programs mz350)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_dir}/linux/60-mz350.rules DESTINATION ${MZ350_UDEV_RULES_DIR})

# Desktop entry, metainfo and the icon: the SVG itself, and PNGs rendered from it for the
# desktops and tools that want fixed sizes.
if(TARGET mz350)
    install(FILES ${packaging_dir}/linux/${MZ350_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging_dir}/linux/${MZ350_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    set(icon_svg ${PROJECT_SOURCE_DIR}/resources/icons/mz350.svg)
    install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    find_program(MZ350_RSVG_CONVERT rsvg-convert)
    if(MZ350_RSVG_CONVERT)
        set(icon_pngs "")
        foreach(size 16 22 24 32 48 64 128 256)
            set(png ${generated_dir}/icons/${size}x${size}/mz350.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/icons/${size}x${size}
                COMMAND ${MZ350_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                    ${icon_svg}
                DEPENDS ${icon_svg}
                COMMENT "Rendering the ${size} px icon" VERBATIM)
            list(APPEND icon_pngs ${png})
            install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
        add_custom_target(mz350_icons ALL DEPENDS ${icon_pngs})
    else()
        message(WARNING "rsvg-convert (librsvg2-bin) not found: only the SVG icon is installed")
    endif()
endif()

# Manual pages, compressed as Debian wants them; `man` reads them either way.
set(man_pages mz350ctl.1 mz350-sim.1)
if(TARGET mz350)
    list(APPEND man_pages mz350.1)
endif()
set(compressed_pages "")
foreach(page ${man_pages})
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
    set(compressed ${generated_dir}/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/man
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${compressed}
        DEPENDS ${source}
        COMMENT "Compressing the manual page ${page}" VERBATIM)
    list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(mz350_man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash completion for mz350ctl, with the parameter paths the built tool lists.
set(completion ${generated_dir}/completion/mz350ctl)
if(CMAKE_CROSSCOMPILING)
    set(completion_tool "")
else()
    set(completion_tool $<TARGET_FILE:mz350ctl>)
endif()
add_custom_command(OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -DMZ350CTL=${completion_tool}
        -DTEMPLATE=${packaging_dir}/linux/mz350ctl.bash.in -DOUTPUT=${completion}
        -P ${PROJECT_SOURCE_DIR}/cmake/Mz350Completion.cmake
    DEPENDS mz350ctl ${packaging_dir}/linux/mz350ctl.bash.in
        ${PROJECT_SOURCE_DIR}/cmake/Mz350Completion.cmake
    COMMENT "Writing mz350ctl's bash completion" VERBATIM)
add_custom_target(mz350ctl_completion ALL DEPENDS ${completion})
install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Debian's copyright file and changelog (a native package: changelog.gz).
set(changelog ${generated_dir}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${packaging_dir}/debian/changelog ${changelog}
    DEPENDS ${packaging_dir}/debian/changelog VERBATIM)
add_custom_target(mz350_changelog ALL DEPENDS ${changelog})
install(FILES ${packaging_dir}/debian/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mz350control)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mz350control)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MZ350 Control maintainers")
set(CPACK_PACKAGE_CONTACT
    "Seed 3960bce6 maintainers <maintainers@users.noreply.c-seed-3960bce6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for the MZ350 audio processor")
# Debian shows the long description as written: lines kept under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "MZ350 Control connects to the MZ350 karaoke and installation audio processor"
    "over USB or UDP, reads its whole parameter set and edits everything live:"
    "volumes, parametric EQs on a response curve, filters, compressors, echo,"
    "reverb and routing. It stores the processor's modes, opens and saves preset"
    "files, manages the installer passwords and updates the firmware."
    ""
    "The package holds the desktop program (mz350), the terminal tool mz350ctl and"
    "the simulated processor mz350-sim, with a udev rule that gives the user at"
    "the seat access to the processor over USB.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The udev rule's destination is absolute; staging through DESTDIR keeps it in the package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface's Chinese texts need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${packaging_dir}/debian/postinst ${packaging_dir}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
