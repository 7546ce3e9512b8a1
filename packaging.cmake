# The Debian packages: zelvora, the installed program with its desktop files, its
# documentation, and dependencies computed from the shared libraries it links, plus the CJK
# font it needs; zelvora-sound, the sound plugin, which zelvora only recommends, so the media
# libraries are installed only for those who want sound; zelvora-sharing, the shared tally's
# plugin with Qt Sql, recommended in the same way, which recommends the PostgreSQL driver.
include(GNUInstallDirs)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zelvora)
install(FILES desktop/copyright DESTINATION ${doc_dir})
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/desktop/changelog > ${changelog}
    DEPENDS desktop/changelog)
add_custom_target(zelvora_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${doc_dir})
if(TARGET zelvora_sound)
    install(FILES desktop/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvora-sound
        COMPONENT sound)
endif()
if(TARGET zelvora_sharing)
    install(FILES desktop/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvora-sharing COMPONENT sharing)
endif()
set(manual ${CMAKE_BINARY_DIR}/zelvora.1.gz)
add_custom_command(OUTPUT ${manual}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/desktop/zelvora.1 > ${manual}
    DEPENDS desktop/zelvora.1)
# The Chinese page where Debian keeps translated ones, under the same name.
set(manual_zh ${CMAKE_BINARY_DIR}/zh_CN/zelvora.1.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/zh_CN)
add_custom_command(OUTPUT ${manual_zh}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/desktop/zelvora.zh_CN.1 > ${manual_zh}
    DEPENDS desktop/zelvora.zh_CN.1)
add_custom_target(zelvora_manual ALL DEPENDS ${manual} ${manual_zh})
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${manual_zh} DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvora)
set(CPACK_PACKAGE_VENDOR Korvel)
set(CPACK_PACKAGE_CONTACT "Korvel <zelvora@korvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tally of multiple-choice answers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zelvora tallies the answers of multiple-choice items. An operator types\n"
    "answer letters into a narrow box; every recorded answer raises its letter's\n"
    "count in a tally file, and the window shows the counts, their shares, the\n"
    "total and the mean.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_VERSION ${ZELVORA_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME zelvora)
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "zelvora-sound, zelvora-sharing")
set(CPACK_DEBIAN_SOUND_PACKAGE_NAME zelvora-sound)
set(CPACK_DEBIAN_SOUND_PACKAGE_DEPENDS "zelvora (= ${ZELVORA_VERSION})")
set(CPACK_DEBIAN_SOUND_PACKAGE_RECOMMENDS "qt6-speech-speechd-plugin, speech-dispatcher-espeak-ng")
set(CPACK_DEBIAN_SOUND_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_SOUND_DESCRIPTION
    "sound for heads-down entry in Zelvora\n"
    "Tones for every key taken or refused, spoken letters and the sounds of a\n"
    "stack of sheets, for entering answer sheets without looking at the screen.")
set(CPACK_DEBIAN_SHARING_PACKAGE_NAME zelvora-sharing)
set(CPACK_DEBIAN_SHARING_PACKAGE_DEPENDS "zelvora (= ${ZELVORA_VERSION})")
set(CPACK_DEBIAN_SHARING_PACKAGE_RECOMMENDS libqt6sql6-psql)
set(CPACK_COMPONENT_SHARING_DESCRIPTION
    "shared live tallies for Zelvora on PostgreSQL\n"
    "Several operators on several machines tally one item at once; every window\n"
    "shows the live totals, and nothing is lost or counted twice when the\n"
    "network or the server fails.")
include(CPack)
