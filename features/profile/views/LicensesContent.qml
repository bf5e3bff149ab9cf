import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The open-source licences: one row per package, each opening its licence texts.
SettingsBody {
    id: page

    objectName: "licensesContent"

    function frame() {
        for (let item = page.parent; item; item = item.parent) {
            if (item.isSettingsPageScope === true)
                return item;
        }
        return null;
    }

    LicensesModel {
        id: licenses
    }

    // The loading and error states are made only while one shows.
    Loader {
        active: licenses.phase !== "ready"
        visible: active
        height: Math.max(120, page.height - 120)
        sourceComponent: Component {
            Item {
                LoadingState {
                    visible: licenses.phase === "loading"
                    anchors.centerIn: parent
                }
                ErrorState {
                    objectName: "licensesFailed"
                    visible: licenses.phase === "failed"
                    anchors.centerIn: parent
                    width: parent.width
                    message: LocaleScope.texts.profileLicensesLoadFailed
                    retry: () => licenses.retry()
                }
            }
        }
    }

    Column {
        visible: licenses.phase === "ready"

        Text {
            width: parent.width
            bottomPadding: 16
            text: LocaleScope.texts.profileLicensesIntro
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            font: AppThemeContext.textMuted.bodyMedium.font
            color: AppThemeContext.textMuted.bodyMedium.color
        }
        Repeater {
            model: licenses.groups
            delegate: SettingsTile {
                id: row
                required property var modelData
                required property int index
                objectName: "license-" + row.modelData.name
                width: parent.width
                // Rows stand apart by a hairline between them.
                divided: row.index > 0
                title: row.modelData.name
                trailingText: row.modelData.count > 1 ? LocaleScope.texts.profileLicensesCount(row.modelData.count) : ""
                trailingGlyph: "chevron_right"
                trailingGlyphSize: 16
                action: () => {
                    const frame = page.frame();
                    if (frame && frame.navigator)
                        frame.navigator.pushLicense(row.modelData.name, row.modelData);
                }
            }
        }
    }
}
