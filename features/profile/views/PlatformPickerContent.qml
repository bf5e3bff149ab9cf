import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The Music service page: where tracks open and where covers come from.
SettingsBody {
    id: page

    objectName: "platformPickerContent"

    PlatformPickerList {
        showAxes: true
    }
}
