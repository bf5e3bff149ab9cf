import QtQuick
import Lyrette.Core
import Lyrette.Profile

// A destructive row that asks before it acts; `busy` shows progress on whichever face is up.
StateCrossfade {
    id: confirm

    property string icon
    property string label
    property string question
    property string hint
    property string confirmLabel
    property var onConfirm: null
    property bool busy: false
    property bool hold: false
    readonly property ConfirmTileModel model: tileState

    // Keyed by the face itself, so the swap sees the new face.
    stateKey: confirm.content
    sizeDuration: 200
    content: tileState.asking ? asking : row
    width: parent ? parent.width : implicitWidth

    ConfirmTileModel {
        id: tileState
        busy: confirm.busy
        hold: confirm.hold
        onConfirmed: if (typeof confirm.onConfirm === "function")
            confirm.onConfirm()
    }

    Component {
        id: row
        SettingsTile {
            objectName: "confirmTileRow"
            title: confirm.label
            titleStyle: AppThemeContext.textDestructive.bodyMedium
            leading: Component {
                IconGlyph {
                    name: confirm.icon
                    color: AppThemeContext.colors.error
                }
            }
            trailing: confirm.busy ? loader : glyph
            enabled: !confirm.busy
            action: () => tileState.press()
        }
    }
    Component {
        id: glyph
        IconGlyph {
            name: "edit"
            color: AppThemeContext.textMuted.bodyMedium.color
        }
    }
    Component {
        id: loader
        WaveformLoader {
            size: 20
        }
    }
    Component {
        id: asking
        SettingsQuestion {
            objectName: "confirmTileQuestion"
            question: confirm.question
            hint: confirm.hint
            confirmLabel: confirm.confirmLabel
            hold: confirm.hold
            busy: confirm.busy
            destructive: true
            onConfirm: () => tileState.confirm()
            onCancel: () => tileState.cancel()
        }
    }
}
