# The Writer companion of the desktop layer: reads one JSON request per line on stdin and writes
# one JSON answer per line on stdout. Arguments: pipe name, soffice path, profile folder (may be
# empty), "1" for headless. Objects cross as integer handles. Writer is started detached, so it
# outlives this process; the program ends it ("terminate") when the program ends.
#
# Writer's pipe is a socket LibreOffice puts in the shared temporary folder, at
# "OSL_PIPE_<uid>_<name>". The name given to Writer is "<pipe name>/s": the socket lies in a
# folder of that name which we make owner-only before Writer starts, so no other local user can
# reach the socket or put one there first, whatever modes Writer gives the files it makes (it runs
# with the user's own umask). A pipe name someone else took first is replaced by a fresh one, and
# we connect only through a folder that is ours (lstat: a folder, not a link, our uid, no access
# for others) to a socket that is ours.
import json
import os
import secrets
import signal
import stat
import subprocess
import sys
import time

import uno

SOFFICE, PROFILE, HEADLESS = sys.argv[2], sys.argv[3], sys.argv[4] == "1"
POINT = 2540.0 / 72.0  # points to 1/100 mm
FILTERS = {".docx": "MS Word 2007 XML", ".doc": "MS Word 97", ".odt": "writer8",
           ".rtf": "Rich Text Format"}

local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", local)
state = {"ctx": None, "desktop": None, "active": None, "visible": True, "alerts": True,
         "updating": True, "process": None, "pipe": sys.argv[1]}
handles = {}
next_handle = [1]


def prop(name, value):
    p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    p.Name, p.Value = name, value
    return p


def pipe_folder(name):
    # Where LibreOffice puts a named pipe: the first writable of /tmp and /var/tmp.
    folder = "/tmp" if os.access("/tmp", os.W_OK) else "/var/tmp"
    return "%s/OSL_PIPE_%d_%s" % (folder, os.getuid(), name)


def socket_path():
    return pipe_folder(state["pipe"]) + "/s"


def pipe_url():
    return "uno:pipe,name=%s/s;urp;StarOffice.ComponentContext" % state["pipe"]


def folder_state(name):
    """"missing", "ours" (a folder of ours only we can enter), or "foreign"."""
    try:
        info = os.lstat(pipe_folder(name))
    except FileNotFoundError:
        return "missing"
    except OSError:
        return "foreign"
    if stat.S_ISDIR(info.st_mode) and info.st_uid == os.getuid() and not info.st_mode & 0o077:
        return "ours"
    return "foreign"


def pipe_state():
    """"missing", "ours", or "foreign" (anything else in the pipe's place)."""
    folder = folder_state(state["pipe"])
    if folder != "ours":
        return folder
    try:
        info = os.lstat(socket_path())
    except FileNotFoundError:
        return "missing"
    except OSError:
        return "foreign"
    if stat.S_ISSOCK(info.st_mode) and info.st_uid == os.getuid():
        return "ours"
    return "foreign"


def claim_pipe():
    # The pipe's folder, made owner-only before Writer is told its name. A name whose place is
    # taken (someone read it from a command line and got there first) gives way to a fresh one.
    for attempt in range(8):
        if attempt:
            state["pipe"] = "palimo-office-%d-%s" % (os.getuid(), secrets.token_hex(16))
        try:
            os.mkdir(pipe_folder(state["pipe"]), 0o700)
        except FileExistsError:
            pass  # ours from an earlier Writer, or taken
        except OSError:
            continue
        if folder_state(state["pipe"]) == "ours":
            return True
    return False


def release_pipe():
    try:
        os.rmdir(pipe_folder(state["pipe"]))
    except OSError:
        pass  # not empty (a Writer still listens) or gone


def connect():
    if state["desktop"] is not None:
        try:
            state["desktop"].getFrames()
            return True
        except Exception:
            state["desktop"] = None
    if pipe_state() != "ours":
        return False
    try:
        ctx = resolver.resolve(pipe_url())
    except Exception:
        return False
    state["ctx"] = ctx
    state["desktop"] = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    return True


def launch(timeout):
    if not claim_pipe():
        raise IOError("no private folder for the pipe: " + pipe_folder(state["pipe"]))
    args = [SOFFICE, "--accept=pipe,name=%s/s;urp;" % state["pipe"], "--norestore", "--nologo",
            "--nodefault", "--nolockcheck"]
    if HEADLESS:
        args.append("--headless")
    if PROFILE:
        args.append("-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(PROFILE)))
    state["process"] = subprocess.Popen(args, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if connect():
            return True
        time.sleep(0.25)
    return False


def end_launched(timeout):
    # The Writer this companion started goes, asked or not, with all of its processes.
    process = state["process"]
    state["process"] = None
    if process is None:
        return
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
                process.wait(5)
                break
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
    release_pipe()


def documents():
    frames = state["desktop"].getFrames()
    docs = []
    for i in range(frames.getCount()):
        controller = frames.getByIndex(i).getController()
        model = controller.getModel() if controller else None
        if model is not None and model.supportsService("com.sun.star.text.TextDocument"):
            docs.append(model)
    return docs


def active():
    docs = documents()
    if state["active"] is not None and any(d == state["active"] for d in docs):
        return state["active"]
    current = state["desktop"].getCurrentComponent()
    if current is not None and any(d == current for d in docs):
        return current
    return docs[-1] if docs else None


def show(doc):
    frame = doc.getCurrentController().getFrame()
    if state["visible"]:
        frame.getContainerWindow().setVisible(True)
    return frame


class App:
    def sub(self, name, args):
        if name == "Documents":
            return Documents()
        if name == "Application":
            return self
        doc = active()
        if doc is None:
            return None
        if name == "ActiveDocument":
            return Document(doc)
        if name == "Selection":
            return Selection(doc)
        return None

    def call(self, name, args):
        if name == "ScreenRefresh()":
            return None
        raise KeyError(name)

    def get(self, name):
        return {"Visible": state["visible"], "DisplayAlerts": state["alerts"],
                "ScreenUpdating": state["updating"]}[name]

    def set(self, name, value):
        key = {"Visible": "visible", "DisplayAlerts": "alerts", "ScreenUpdating": "updating"}[name]
        state[key] = bool(value)
        if name == "Visible" and value:
            for doc in documents():
                show(doc)


class Documents:
    def sub(self, name, args):
        if name == "Item(int)":
            docs = documents()
            i = int(args[0])
            return Document(docs[i - 1]) if 1 <= i <= len(docs) else None
        return None

    def call(self, name, args):
        if name == "Count()":
            return len(documents())
        if name == "Add (void)":
            doc = state["desktop"].loadComponentFromURL("private:factory/swriter", "_blank", 0, ())
        elif name == "Open(const QString&, bool, bool)":
            path = os.path.abspath(args[0])
            if not os.path.isfile(path):
                raise IOError("no such file: " + path)
            doc = state["desktop"].loadComponentFromURL(uno.systemPathToFileUrl(path), "_default",
                                                        0, ())
        else:
            raise KeyError(name)
        if doc is None:
            raise IOError("Writer did not load the document")
        state["active"] = doc
        show(doc)
        return None


class Document:
    def __init__(self, doc):
        self.doc = doc

    def sub(self, name, args):
        text = self.doc.getText()
        cursor = text.createTextCursor()
        cursor.gotoStart(False)
        if name == "Range(Start, End)":
            start, end = int(args[0]), int(args[1])
            cursor.goRight(start, False)
            cursor.goRight(max(0, end - start), True)
            return Range(self.doc, text, cursor)
        if name == "Range()":
            cursor.gotoEnd(True)
            return Range(self.doc, text, cursor)
        return None

    def call(self, name, args):
        if name == "Activate()":
            state["active"] = self.doc
            frame = show(self.doc)
            frame.activate()
            return None
        if name == "Save()":
            self.doc.store()
            return None
        if name == "SaveAs(const QString&)":
            path = os.path.abspath(args[0])
            suffix = os.path.splitext(path)[1].lower()
            if not suffix:
                path, suffix = path + ".docx", ".docx"
            props = (prop("FilterName", FILTERS[suffix]),) if suffix in FILTERS else ()
            self.doc.storeAsURL(uno.systemPathToFileUrl(path), props)
            return None
        raise KeyError(name)

    def get(self, name):
        if name == "FullName":
            if self.doc.hasLocation():
                return uno.fileUrlToSystemPath(self.doc.getURL())
            return self.doc.getCurrentController().getFrame().getTitle().split(" - ")[0]
        raise KeyError(name)


class Range:
    def __init__(self, doc, text, cursor):
        self.doc, self.text, self.cursor = doc, text, cursor

    def sub(self, name, args):
        if name == "InlineShapes":
            return InlineShapes(self.doc, self.text, self.cursor)
        return None

    def call(self, name, args):
        if name == "Collapse(QVariant)":
            if int(args[0]) == 1:
                self.cursor.collapseToStart()
            else:
                self.cursor.collapseToEnd()
            return None
        raise KeyError(name)


class Selection:
    def __init__(self, doc):
        self.doc = doc
        self.cursor = doc.getCurrentController().getViewCursor()

    def sub(self, name, args):
        if name == "InlineShapes":
            return InlineShapes(self.doc, self.cursor.getText(), self.cursor)
        if name == "Document":
            return Document(self.doc)
        return None


class InlineShapes:
    def __init__(self, doc, text, cursor):
        self.doc, self.text, self.cursor = doc, text, cursor

    def sub(self, name, args):
        if name != "AddPicture(const QString&)":
            return None
        path = os.path.abspath(args[0])
        provider = state["ctx"].ServiceManager.createInstanceWithContext(
            "com.sun.star.graphic.GraphicProvider", state["ctx"])
        graphic = provider.queryGraphic((prop("URL", uno.systemPathToFileUrl(path)),))
        if graphic is None:
            raise IOError("not a picture: " + path)
        shape = self.doc.createInstance("com.sun.star.text.TextGraphicObject")
        shape.Graphic = graphic
        shape.AnchorType = uno.Enum("com.sun.star.text.TextContentAnchorType", "AS_CHARACTER")
        self.text.insertTextContent(self.cursor, shape, False)
        return Picture(shape)


class Picture:
    def __init__(self, shape):
        self.shape = shape

    def get(self, name):
        if name in ("Width", "Height"):
            return self.shape.getPropertyValue(name) / POINT
        raise KeyError(name)

    def set(self, name, value):
        if name not in ("Width", "Height"):
            raise KeyError(name)
        self.shape.setPropertyValue(name, int(round(float(value) * POINT)))


def keep(obj):
    if obj is None:
        raise LookupError("no such object")
    handle = next_handle[0]
    next_handle[0] += 1
    handles[handle] = obj
    return {"handle": handle}


def handle(req):
    op = req.get("op")
    name = req.get("name", "")
    if op == "running":
        return {"value": connect()}
    if op == "start":
        if name.lower() not in ("kwps.application", "word.application"):
            raise LookupError("unknown ProgID " + name)
        if not connect() and not launch(float(req.get("timeout", 60))):
            raise IOError("Writer did not start")
        answer = keep(App())
        answer["pipe"] = state["pipe"]
        if state["process"] is not None:
            answer["group"] = state["process"].pid  # its own session: the group of its processes
        return answer
    if op == "attach":
        if not connect():
            raise IOError("no running Writer")
        return keep(App())
    if op == "terminate":
        if connect():
            try:
                # Unsaved work in Writer is the user's: such a Writer stays (its pipe admits no
                # one else), and a veto of the question it asks keeps it too.
                if req.get("keepModified") and any(d.isModified() for d in documents()):
                    return {"kept": True}
                state["desktop"].terminate()
            except Exception:
                pass  # the bridge goes down with the office
        state["desktop"] = None
        end_launched(float(req.get("timeout", 10)))
        return {}
    if op == "release":
        handles.pop(req.get("h"), None)
        return {}
    if not connect():
        raise IOError("Writer is gone")
    obj = handles[req.get("h")]
    args = req.get("args", [])
    if op == "sub":
        return keep(obj.sub(name, args))
    if op == "call":
        return {"value": obj.call(name, args)}
    if op == "get":
        return {"value": obj.get(name)}
    if op == "set":
        obj.set(name, req.get("value"))
        return {}
    raise LookupError("unknown request " + str(op))


def main():
    for line in sys.stdin:
        try:
            req = json.loads(line)
        except ValueError:
            continue
        try:
            answer = handle(req)
            answer["ok"] = True
        except Exception as error:  # every failure is an answer, never the end of the bridge
            answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
        answer["id"] = req.get("id")
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


main()
