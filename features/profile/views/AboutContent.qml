import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The About page: support, licences, keyboard shortcuts, the version with its build line, the
// updates tile, and the developer group that two long presses on the version show or hide.
SettingsBody {
    id: page

    objectName: "aboutContent"

    // The shell's hands: the page finds them on its frame.
    function frame() {
        for (let item = page.parent; item; item = item.parent) {
            if (item.isSettingsPageScope === true)
                return item;
        }
        return null;
    }

    AboutModel {
        id: about
    }

    SettingsGroup {
        SettingsDoor {
            objectName: "aboutSupport"
            label: LocaleScope.texts.supportWriteUs
            value: about.supportAddress
            leadingGlyph: "mail_outline"
            action: () => about.contactSupport()
        }
        SettingsDoor {
            objectName: "aboutLicenses"
            label: LocaleScope.texts.profileLicenses
            leadingGlyph: "description"
            action: () => {
                const frame = page.frame();
                if (frame && frame.navigator)
                    frame.navigator.pushRoute("profileLicenses");
            }
        }
        SettingsDoor {
            objectName: "aboutShortcuts"
            label: LocaleScope.texts.shortcutsTitle
            leadingGlyph: "keyboard"
            action: () => {
                const frame = page.frame();
                if (frame && typeof frame.openShortcuts === "function")
                    frame.openShortcuts();
            }
        }
        SettingsTile {
            id: version
            objectName: "aboutVersion"
            title: LocaleScope.texts.profileVersion
            subtitle: about.buildLine
            accessibleDescription: about.version + (about.buildLine !== "" ? ", " + about.buildLine : "")
            leadingGlyph: "info"
            trailingText: about.version
            trailingGap: 12
            trailingGlyph: about.buildLine !== "" ? "content_copy" : ""
            trailingGlyphColor: AppThemeContext.textMuted.bodyMedium.color
            action: about.buildLine !== "" ? () => about.copyBuild() : null

            // The long press knocks, with or without build information.
            TapHandler {
                onLongPressed: about.knock()
            }
        }
        // Made only while the updates tile shows.
        Loader {
            active: about.updatesShown
            visible: active
            sourceComponent: Component {
                SettingsTile {
                    objectName: "aboutUpdates"
                    title: about.updatesTitle
                    leading: Component {
                        Item {
                            implicitWidth: 24
                            implicitHeight: 24
                            WaveformLoader {
                                visible: about.updatesBusy
                                anchors.centerIn: parent
                                size: 20
                                amplitude: 1
                                animate: visible
                            }
                            IconGlyph {
                                visible: !about.updatesBusy
                                anchors.centerIn: parent
                                name: about.updatesReady ? "restart_alt" : "system_update"
                            }
                        }
                    }
                    trailingText: about.updatesDetail
                    enabled: !about.updatesBusy
                    action: () => about.pressUpdates()
                }
            }
        }
    }

    DebugGroup {
        objectName: "debugGroupSlot"
    }
}
