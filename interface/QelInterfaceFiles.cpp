// Interface and modificator files: the objects an interface file creates, its default
// lines, the property values it applies, and the values a modificator changes and
// restores.
#include "interface/QelInterfaceEngine.h"

#include "foundation/DataSource.h"
#include "foundation/MemoryStream.h"
#include "foundation/QelLog.h"
#include "foundation/Text.h"

// Prefix for every log line CreateInterfaceObjects writes, so those lines can be told apart from
// the engine's other log lines.
static const std::string kCreatePrefix = "[TQelInterfaceEngine.CreateInterfaceObjects] ";

namespace {

// Without an engine log the line is dropped.
void LogLine(const std::string& line)
{
    if (TQelLog* log = EngineLog())
        log->Add(line);
}

}  // namespace

void TQelInterfaceEngine::LoadFromFile(const std::filesystem::path& path)
{
    QelGuard("TQelInterfaceEngine.LoadFromFile", [&] {
        // A parser failure is thrown on with this method's prefix put in front of its cause, and
        // LoadDocument is then never reached.
        QelRethrowAs([](const std::string& cause) { return "[TQelInterfaceEngine.LoadFromFile] " + cause; },
                     [&] { document_.LoadFromFile(path); });
        LoadDocument();
    });
}

void TQelInterfaceEngine::LoadFromStream(TMemoryStream& stream)
{
    QelGuard("TQelInterfaceEngine.LoadFromStream", [&] {
        document_.LoadFromStream(stream);
        LoadDocument();
    });
}

void TQelInterfaceEngine::LoadFromText(std::string_view text)
{
    QelGuard("TQelInterfaceEngine.LoadFromStream", [&] {
        document_.LoadFromText(text);
        LoadDocument();
    });
}

void TQelInterfaceEngine::LoadFromSource(const TDataSource& source, const std::string& name)
{
    QelGuard("TQelInterfaceEngine.LoadFromStream", [&] {
        std::string error;
        // Read gives no bytes for a missing or unreadable entry and fills error, so the exception
        // names both the entry and the reason.
        auto bytes = source.Read(name, &error);
        if (!bytes)
            throw TQelException("[TQelInterfaceEngine.LoadFromStream] " + name + ": " + error);
        document_.LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        LoadDocument();
    });
}

// The order matters: objects must exist and know their parents before values are applied, and
// focus lists are built only after the values, so the TabOrder values from the file are already
// set.
void TQelInterfaceEngine::LoadDocument()
{
    // Only the first top-level element is asked for a Version; without one, versionRead_ keeps its
    // earlier state.
    if (document_.ChildCount() > 0)
        if (const TQelParserAttribute* version = document_.GetChild(0)->GetAttributeByName("Version")) {
            version_ = version->Value;
            versionRead_ = true;
        }
    UpdateScreenSize();
    CreateInterfaceObjects();
    SetParents();
    ForEachForm([](TQelForm& form) { form.CollectChilds(); });
    // Clears the reading state on every way out of this function, including when applying the
    // values throws.
    struct TReading {
        std::string& state;
        ~TReading() { state.clear(); }
    } reading{readingState_};
    readingState_ = kReadingState;
    SetPropByTag(false);
    readingState_.clear();
    ForEachForm([](TQelForm& form) { form.BuildFocusList(); });
    // Applying the values invalidates widgets; clearing the flag afterwards leaves a freshly
    // loaded interface with no pending changes.
    for (auto& object : Objects)
        if (auto* o = dynamic_cast<TQelInterfaceObject*>(object.get()))
            o->Invalidated = false;
}

std::string TQelInterfaceEngine::GetInfo() const
{
    // The file line is spelled as the log readers know it.
    const std::string line = versionRead_ ? "QelInterafce XML file: V" + version_ : "QelInterface XML file: -";
    return "QelInterfaceInfo:\r\n\t\t" + line + "\r\n\t\tQelInterfaceEngine: V4.00 (25.05.06)\r\n\t\t" +
           "QelInterfaceClasses: V4.00 (25.05.06)";
}

std::optional<TMemoryStream> TQelInterfaceEngine::GetInterfaceStream(const std::string& name) const
{
    // Without a folder the caller gets nothing and no error; with a folder, a missing entry
    // throws.
    if (!InterfaceFolder)
        return std::nullopt;
    return QelGuardMessage("Exception error in QelInterfaceEngine. Variable InterfaceFolder not assignment!", [&] {
        auto bytes = InterfaceFolder->Read(name);
        if (!bytes)
            throw std::runtime_error("no entry " + name);
        return std::optional<TMemoryStream>(TMemoryStream(std::move(*bytes)));
    });
}

// ---------------------------------------------------------------------------------------
// Creating the objects

void TQelInterfaceEngine::CreateInterfaceObjects()
{
    // The first structural error is logged and ends the creation; the objects made before it stay.
    auto fail = [](const std::string& message) { LogLine(kCreatePrefix + message); };
    // An empty document is logged, but a root with no objects returns silently, and before its
    // name is checked.
    if (document_.ChildCount() == 0)
        return fail("XML file does not has tags!");
    TQelXMLTag& root = *document_.GetChild(0);
    if (root.ChildCount() == 0)
        return;
    if (root.Name != "QelInterface")
        return fail("XML file does not has \"QelInterface\" tag!");
    // By index: default lines append elements to the objects while they are read.
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        TQelXMLTag& o = *root.Children[i];
        if (o.Name != "o")
            return fail("QelInterface XML file contains wrong tag!");
        // An object element must carry exactly one attribute, and it must be the class attribute
        // "c".
        if (o.AttributeCount() != 1)
            return fail("Tag <o> has wrong number of attributes!");
        if (o.Attributes[0]->Name != "c")
            return fail("Tag <o> does not has \"c\" attribute!");
        if (o.ChildCount() == 0)
            return fail("Tag <o> does not has subtags!");
        const std::string className = o.Attributes[0]->Value;
        // Default lines are spread to every object of the named class, whether it stands before or
        // after the defaults object, because the values are applied only later, in SetPropByTag.
        const bool defaults = className == "TQelDefaults";
        std::string name, parentName;
        for (size_t k = 0; k < o.ChildCount(); ++k) {
            TQelXMLTag& p = *o.Children[k];
            if (p.Name != "p")
                return fail("[ClassName:TQelInterfaceEngine] Tag <o> contains wrong subtag!");
            if (p.AttributeCount() != 1)
                return fail("[ClassName:TQelInterfaceEngine] Tag <p> has wrong number of attributes!");
            if (p.Attributes[0]->Name != "n")
                return fail("[ClassName:TQelInterfaceEngine] Tag <p> does not has \"n\" attribute!");
            const std::string& n = p.Attributes[0]->Value;
            if (defaults) {
                if (n != "DefLine")
                    return fail("[ClassName:TQelDefaults] Tag <p> has wrong \"n\" attribute value!");
                ApplyDefaultLine(root, std::string(p.Text));
            } else if (n == "Name") {
                name = p.Text;
            } else if (n == "ParentName") {
                parentName = p.Text;
            }
        }
        if (defaults)
            continue;
        // An empty name counts as missing.
        if (name.empty() || parentName.empty())
            return fail("[ClassName:" + className + "] Attribute <n> does not has Name: \"ParentName\" or \"Name\"!");
        try {
            // The object is registered under its parent's name; SetParents links them only after
            // every object is created.
            AddObject(name, parentName, className);
        } catch (const TQelException&) {
            return;  // its chain is in the engine log already
        }
    }
}

void TQelInterfaceEngine::ApplyDefaultLine(TQelXMLTag& root, const std::string& line)
{
    // A line that is not "class;property;value" is left out, with why.
    const size_t first = line.find(';');
    // Without a first ";", the second search is skipped and both stay not found.
    const size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    // A line missing a ";" gets this log line and also the one below.
    if (second == std::string::npos)
        LogLine("[TQelInterfaceEngine.DefLinePars] \";\" not found!");
    std::string className, property, value;
    if (second != std::string::npos) {
        className = Trim(line.substr(0, first));
        property = Trim(line.substr(first + 1, second - first - 1));
        // The value is not trimmed and may hold further ";": "TQelLabel; Font ;Arial; 12" gives
        // class "TQelLabel", property "Font" and value "Arial; 12".
        value = line.substr(second + 1);
    }
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (second == std::string::npos || hasBreak(className) || hasBreak(property) || hasBreak(value)) {
        LogLine("[TQelInterfaceEngine.ApplyDefaultLine] DefLine does not have 3 parameters!");
        return;
    }
    // Only objects whose class is named exactly this are matched.
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        TQelXMLTag& o = *root.Children[i];
        if (o.Name != "o" || o.AttributeCount() == 0 || o.Attributes[0]->Name != "c" ||
            o.Attributes[0]->Value != className || o.ChildCount() == 0)
            continue;
        bool given = false;
        for (const auto& p : o.Children)
            if (p->Name == "p" && p->AttributeValue("n") == property)
                given = true;
        // A value the object gives itself wins; of two default lines for one property, the first
        // one wins, since the element it adds counts as given for the second.
        if (!given)
            o.AddChild("p", value)->AddAttribute("n", property);
    }
}

// ---------------------------------------------------------------------------------------
// Applying the values

void TQelInterfaceEngine::SetPropByTag(bool modificator)
{
    QelGuard("TQelInterfaceEngine.SetPropByTag", [&] {
        const char* rootName = modificator ? "QelModificator" : "QelInterface";
        // Modificator files have their own root name, so an interface file read as a modificator
        // applies nothing.
        TQelXMLTag* root = document_.GetChildByName(rootName);
        if (!root)
            return;
        // The defaults object is expected first; whatever stands first is passed over.
        const size_t first = !modificator && root->FindChild("o(c\"TQelDefaults\")") ? 1 : 0;
        for (size_t i = first; i < root->ChildCount(); ++i) {
            const TQelXMLTag& o = *root->Children[i];
            // Unlike during creation, stray elements here are passed over.
            if (o.Name != "o" || o.ChildCount() == 0)
                continue;
            std::string name;
            bool named = false;
            for (const auto& p : o.Children) {
                // A malformed value element ends the whole pass: later objects get no values.
                if (p->Name != "p" || p->AttributeCount() != 1 || p->Attributes[0]->Name != "n")
                    return;
                if (p->Attributes[0]->Value == "Name") {
                    name = p->Text;
                    named = true;
                }
            }
            // Objects without a Name, or whose creation stopped early, get no values.
            if (!named || !GetObjectByName(name))
                continue;
            // Name and ParentName are set again like any other property.
            for (const auto& p : o.Children) {
                const std::string& property = p->Attributes[0]->Value;
                try {
                    // Only the first value before any modificator is recorded, so after several
                    // modificators a restore still goes back to the interface file's value.
                    if (modificator && property != "Name") {
                        bool recorded = false;
                        for (const TModProp& m : modProps_)
                            if (m.Object == name && m.Prop == property)
                                recorded = true;
                        if (!recorded)
                            modProps_.push_back({name, property, VariantToString(GetObjectValue(name, property))});
                    }
                    SetObjectProperty(name, property, p->Text);
                } catch (const std::exception&) {
                    ShowMessage("Exception error in [TQelInterfaceEngine.SetPropByTag] [Name:" + name +
                                "] [Property:" + property + "] [Value:" + p->Text + "]");
                }
            }
        }
    });
}

void TQelInterfaceEngine::LoadModificator(const std::filesystem::path& path)
{
    QelGuard("TQelInterfaceEngine.LoadModificator", [&] {
        QelRethrowAs([](const std::string& cause) { return "[TQelInterfaceEngine.LoadModificator] " + cause; },
                     [&] { document_.LoadFromFile(path); });
        // No objects are created, so values for objects the interface never made are skipped.
        SetPropByTag(true);
    });
}

void TQelInterfaceEngine::LoadModificatorFromText(std::string_view text)
{
    QelGuard("TQelInterfaceEngine.LoadModificator", [&] {
        document_.LoadFromText(text);
        SetPropByTag(true);
    });
}

void TQelInterfaceEngine::RestoreModificators()
{
    QelGuard("TQelInterfaceEngine.RestoreModificators", [&] {
        // Values come back in the order of the objects, not in the order they were recorded; the
        // records are kept, so a restore can be repeated.
        for (size_t i = 0; i < Objects.size(); ++i) {
            const std::string name = Objects[i]->Name();
            // Goes over a copy, so records added or changed while a value is set cannot disturb
            // this loop.
            for (const TModProp& m : std::vector<TModProp>(modProps_))
                if (m.Object == name) {
                    try {
                        SetObjectProperty(m.Object, m.Prop, m.Value);
                    } catch (const std::exception&) {
                        // The chain is in the log; the other values are still restored.
                    }
                }
        }
    });
}
