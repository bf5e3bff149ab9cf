import QtQuick
import Lyrette.Shell

// The shell's keyboard commands, bound around the whole shell interface. Paste and "?" let a
// focused text field have the key; every binding repeats while held.
FocusScope {
    id: root
    objectName: "shell"

    required property ShellCommands commands
    readonly property bool typing: commands.isTyping(Window.activeFocusItem)

    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: "shell"

    Component.onCompleted: commands.setFocusScope(root)
    onActiveFocusChanged: if (!activeFocus)
        commands.conceal()

    Shortcut {
        sequences: ["Ctrl+1"]
        autoRepeat: true
        onActivated: root.commands.run("library")
    }
    Shortcut {
        sequences: ["Ctrl+2"]
        autoRepeat: true
        onActivated: root.commands.run("mail")
    }
    Shortcut {
        sequences: ["Ctrl+3"]
        autoRepeat: true
        onActivated: root.commands.run("profile")
    }
    Shortcut {
        sequences: ["Ctrl+N"]
        autoRepeat: true
        onActivated: root.commands.run("compose")
    }
    Shortcut {
        sequences: ["Ctrl+V"]
        autoRepeat: true
        enabled: !root.typing
        onActivated: root.commands.run("paste")
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        autoRepeat: true
        onActivated: root.commands.run("search")
    }
    Shortcut {
        sequences: ["Ctrl+R", "F5"]
        autoRepeat: true
        onActivated: root.commands.run("refresh")
    }
    Shortcut {
        sequences: ["Ctrl+/"]
        autoRepeat: true
        onActivated: root.commands.run("shortcuts")
    }

    // "?" comes from different keys on different layouts: matched by the typed character.
    // Escape is a key handler rather than a shortcut, so whatever holds the focus (a page's
    // back interceptor, a flight) sees it first.
    Keys.onPressed: event => {
        const held = Qt.AltModifier | Qt.ControlModifier | Qt.MetaModifier;
        if (event.key === Qt.Key_Escape && !(event.modifiers & held)) {
            root.commands.run("back");
            event.accepted = true;
        } else if (event.text === "?" && !(event.modifiers & held) && !root.typing) {
            root.commands.run("shortcuts");
            event.accepted = true;
        }
    }
}
