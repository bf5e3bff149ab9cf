import QtQuick
import Halcy
import Lyrette.Core
import Lyrette.Profile

// A setting's row that shows its value and opens a menu of every choice grown out of that
// value; a pick shows at once while the owner saves it.
SettingsTile {
    id: tile

    property string icon
    // The stored value, and the choices in order: {value, label, detail, icon}.
    property var value
    property var choices: []
    property string valueLabel
    property string hint
    // Whether picking is offered at all.
    property bool selectable: true
    readonly property ChoiceMenuTileModel model: tileState
    readonly property string shownText: {
        if (tile.valueLabel !== "")
            return tile.valueLabel;
        for (let i = 0; i < tile.choices.length; ++i) {
            if (tile.choices[i].value === tileState.chosen)
                return tile.choices[i].label;
        }
        return "";
    }

    enabled: tile.selectable
    subtitle: tile.hint
    accessibleDescription: tile.shownText + (tile.hint !== "" ? ". " + tile.hint : "")
    leading: Component {
        IconGlyph {
            name: tile.icon
        }
    }
    titleView: Component {
        TitledValue {
            title: tile.title
            value: tile.shownText
            valueView: Component {
                HalcyMenuSource {
                    id: source
                    objectName: "choiceMenuSource"
                    implicitWidth: face.implicitWidth
                    implicitHeight: face.implicitHeight
                    label: tile.title
                    focusable: false
                    presentationController: presentation
                    entriesBuilder: function () {
                        return tile.choices.map(choice => ({
                            title: choice.label,
                            subtitle: choice.detail,
                            icon: choice.icon,
                            state: choice.value === tileState.chosen ? "on" : "off",
                            onSelected: () => tileState.pick(choice.value)
                        }));
                    }
                    Row {
                        id: face
                        spacing: 8
                        Text {
                            text: tile.shownText
                            textFormat: Text.PlainText
                            font: AppThemeContext.textMuted.bodyMedium.font
                            color: AppThemeContext.textMuted.bodyMedium.color
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        IconGlyph {
                            visible: tile.selectable
                            name: "unfold_more"
                            size: 18
                            color: AppThemeContext.textMuted.bodyMedium.color
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
    action: tile.selectable ? () => presentation.open() : null

    HalcyMenuPresentationController {
        id: presentation
    }

    ChoiceMenuTileModel {
        id: tileState
        value: tile.value
    }
}
