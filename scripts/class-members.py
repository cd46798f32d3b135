#!/usr/bin/env python3
# class-members.py HEADER CLASS [-v]: how many data members and member functions a class
# declares itself, from clang's AST (fields, methods, constructors, destructor; neither
# implicit nor deleted ones, nor nested types). Run from the source root; -v names them.
import json, subprocess, sys
header, cls = sys.argv[1], sys.argv[2]
out = subprocess.run(["clang++", "-std=c++20", "-I.", "-fsyntax-only", "-x", "c++", header,
                      "-Xclang", "-ast-dump=json", "-Xclang", "-ast-dump-filter=" + cls],
                     capture_output=True, text=True).stdout
dec = json.JSONDecoder(); i = 0; kinds = {}; names = []
while i < len(out):
    while i < len(out) and out[i].isspace(): i += 1
    if i >= len(out): break
    if not out[i] == '{':
        j = out.find('\n', i); i = len(out) if j < 0 else j + 1; continue
    node, i = dec.raw_decode(out, i)
    if node.get("kind") != "CXXRecordDecl" or node.get("name") != cls or not node.get("completeDefinition"): continue
    if names: continue
    for c in node.get("inner", []):
        k = c.get("kind")
        if c.get("isImplicit"): continue
        if k in ("FieldDecl", "CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "VarDecl"):
            if k == "CXXMethodDecl" or k == "CXXConstructorDecl":
                if c.get("explicitlyDeleted"): kinds["deleted"] = kinds.get("deleted", 0) + 1; continue
            kinds[k] = kinds.get(k, 0) + 1; names.append(c.get("name"))
print(cls, sum(kinds.values()) - kinds.get("deleted", 0), kinds)
if "-v" in sys.argv: print(" ".join(names))
