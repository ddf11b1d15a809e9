# Installation (GNUInstallDirs) and the Debian package (cpack -G DEB).
#
# The program goes to bin/, the samples to share/tqan/Data, where an installed program finds
# them to lay out the user's own data folder at its first start; the desktop entry and the
# icon go where desktops look for them, with the program's own MIME type for results files
# that end in .cry. Debian's shared-mime-info, desktop-file-utils and the icon cache watch
# those folders: their triggers bring the databases up to date when the package comes or goes.
install(TARGETS tqan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tqan/Data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tqan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tqan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tqan.xml)
# The sizes launchers, menus and file managers ask for; 32 px is the program's own icon.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tqan.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
foreach(size 16 22 24 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/tqan.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Any other size: the same picture as rectangles, drawn square-edged, pixel for pixel.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/scalable/tqan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME tqan)
set(CPACK_PACKAGE_VENDOR VORKA)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer for the results of the short-term figurative memory test (VORKA.TQ)")
set(CPACK_PACKAGE_DESCRIPTION "Reads one results file of the VORKA.TQ short-term figurative memory test, \
shows its analysis in an editable pane and the twelve response times as a chart, and saves the pane as \
text and the chart as a GIF picture. The interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TQ Analysis developers <tqan@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Named by hand: libqt6gui6 only recommends the platform plugins, without which the program
# cannot start on X11, and the Russian Qt translations are loaded at start.
# shared-mime-info reads the results files' MIME type into the database that file managers use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, shared-mime-info")
# The window fonts "MS Sans Serif" and "Courier New" resolve to their metric twins; on a
# Wayland desktop Qt's own Wayland platform is used rather than XWayland.
# desktop-file-utils lists the program for its file types, so that double-click and "Open
# with" find it; hicolor-icon-theme gives the icon folders their index.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland, desktop-file-utils, hicolor-icon-theme")
include(CPack)
