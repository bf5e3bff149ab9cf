import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The archiving page: after how long a reacted-to track leaves the Library, or by hand only.
SettingsBody {
    id: page

    objectName: "libraryArchiveContent"

    LibraryArchiveModel {
        id: archive
        onFailed: text => ToasterScope.showErrorToast(text)
    }

    SettingsGroup {
        Repeater {
            model: archive.choices
            delegate: ChoiceTile {
                required property var modelData
                objectName: "archive-" + modelData.value
                label: modelData.label
                description: modelData.description
                selected: archive.chosen === modelData.value
                onSelect: () => archive.select(modelData.value)
            }
        }
        SettingsBlock {
            Text {
                text: LocaleScope.texts.profileLibraryArchiveHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: AppThemeContext.textMuted.bodyMedium.font
                color: AppThemeContext.textMuted.bodyMedium.color
            }
        }
    }
}
