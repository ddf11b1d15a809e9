# Installation (GNUInstallDirs) and the Debian package (cpack -G DEB).
#
# The program goes to bin/, the samples to share/tqan/Data, where an installed program finds
# them to lay out the user's own data folder at its first start; the desktop entry and the
# icon go where desktops look for them.
install(TARGETS tqan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tqan/Data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tqan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tqan.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# The window fonts "MS Sans Serif" and "Courier New" resolve to their metric twins; on a
# Wayland desktop Qt's own Wayland platform is used rather than XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
include(CPack)
