import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The language page: the system choice and every app language by its own name.
SettingsBody {
    id: page

    objectName: "languageContent"

    DeviceSettingsModel {
        id: settings
    }

    SettingsGroup {
        Repeater {
            model: settings.languages
            delegate: ChoiceTile {
                required property var modelData
                objectName: "language-" + modelData.value
                label: modelData.label
                description: modelData.description
                selected: settings.locale === modelData.value
                onSelect: () => settings.chooseLocale(modelData.value)
            }
        }
    }
}
