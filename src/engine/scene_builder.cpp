// Scene loading: a scene file (or a template) becomes objects, their fields
// and bindings are set, then the creation hooks run and listeners hear of it.
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unordered_map>

#include "engine/button_binding.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/ui.h"

namespace hj {

// Scene notifications --------------------------------------------------------

Scenes::SubscriptionId World::Subscribe(Scenes::SceneLoadedHandler h) {
  // Ids come from a counter that only goes up, so an id is not handed out again after Unsubscribe.
  // DoLoad relies on this when it matches its copied list against the live one by id.
  auto id = nextSubscription_++;
  subscriptions_.push_back({id, std::move(h)});
  return id;
}

void World::Unsubscribe(Scenes::SubscriptionId id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

// Loading --------------------------------------------------------------------

namespace {
// Pairs a built object with the description it came from. desc points into the scene file or
// template being built, so that must stay alive and unmoved until the fields and templates are
// applied.
struct Pending {
  SceneObject* obj;
  const ObjectDesc* desc;
};

// Builds one object with its components, then recurses into its children. The object is appended
// before its children, so the first entry of out is the root; Spawn depends on that.
void BuildObjects(World& w, const ObjectDesc& d, SceneObject* parent, std::vector<Pending>& out,
                  const ComponentRegistry& reg) {
  SceneObject* obj = w.CreateObject(d.name);
  obj->SetTag(d.tag);
  // The parent is set before the local values, so whatever SetParent does to the placement, the
  // described position and scale are written last.
  if (parent) obj->SetParent(parent);
  obj->SetLocalPosition(d.position);
  obj->SetLocalScale(d.scale);
  obj->SetRotation(d.rotation);
  // Activation is applied after every object exists, so hooks see a
  // complete scene.
  for (const auto& cd : d.components) {
    auto c = cd.type->create();
    obj->Add(c, cd.type->name);
  }
  out.push_back({obj, &d});
  for (const auto& ch : d.children) BuildObjects(w, ch, obj, out, reg);
}

// Names to objects, the first of a name winning, so references resolve in
// time linear in the scene's size.
std::unordered_map<std::string, SceneObject*> NameIndex(const std::vector<Pending>& objs) {
  std::unordered_map<std::string, SceneObject*> out;
  out.reserve(objs.size());
  for (const auto& p : objs) out.emplace(p.obj->name(), p.obj);
  return out;
}

// Fills the fields and button bindings of the objects in local. It runs once they all exist, so a
// reference may point to an object described later. DoLoad passes the same list as local and
// scene, while Spawn passes an empty scene list.
void ApplyFields(World& w, const std::vector<Pending>& local, const std::vector<Pending>& scene,
                 const SceneFile* file) {
  const auto localNames = NameIndex(local), sceneNames = NameIndex(scene);
  auto find = [&](const std::string& n) -> SceneObject* {
    // The copy's own names win: if a template holding a "Label" is spawned twice, references in
    // the second copy reach the second "Label". FindObject comes last and reaches objects already
    // in the world.
    if (auto it = localNames.find(n); it != localNames.end()) return it->second;
    if (auto it = sceneNames.find(n); it != sceneNames.end()) return it->second;
    return w.FindObject(n);
  };
  for (const auto& p : local) {
    for (std::size_t ci = 0; ci < p.desc->components.size(); ++ci) {
      const auto& cd = p.desc->components[ci];
      // One index serves both lists because BuildObjects adds one component per description, in
      // the same order. Adding or skipping a component there would send values to the wrong one.
      Component& c = *p.obj->components()[ci];
      for (const auto& [f, v] : cd.fields) {
        if (f->kind == FieldKind::ObjectRef) {
          SceneObject* t = v.is_string() ? find(v.get<std::string>()) : nullptr;
          f->set(c, t ? t->shared() : std::shared_ptr<SceneObject>());
        } else if (f->kind == FieldKind::ComponentRef) {
          SceneObject* t = v.is_string() ? find(v.get<std::string>()) : nullptr;
          std::shared_ptr<Component> target;
          // The first component of the target that the field accepts is taken, in component order.
          // Without a target or a match the field is set to null.
          if (t)
            for (const auto& tc : t->components())
              if (f->accepts && f->accepts(*tc)) {
                target = tc;
                break;
              }
          f->set(c, target);
        } else if (f->kind == FieldKind::Template) {
          // Cleared here and filled by ApplyTemplates, which must therefore run after this
          // function.
          f->set(c, Template{});
        } else if (f->kind == FieldKind::Skin && v.is_string()) {
          // A string names a skin shared through the file; an unknown name, or no file at all,
          // gives a null skin. A skin written in place goes through the last branch instead.
          const nlohmann::json* skin = nullptr;
          if (file)
            if (auto it = file->skins.find(v.get<std::string>()); it != file->skins.end()) skin = &it->second;
          f->set(c, skin ? ConvertValue(*f, *skin) : FieldValue(GuiSkinPtr{}));
        } else {
          f->set(c, ConvertValue(*f, v));
        }
      }
      if (!cd.onPress.empty())
        if (auto* b = dynamic_cast<Button*>(&c)) {
          // One binding object carries the calls in the order of the description. An entry whose
          // target or component is not found adds no call, and the others are kept.
          auto binding = std::make_shared<ButtonBinding>();
          for (const auto& bd : cd.onPress) {
            SceneObject* t = find(bd.target);
            if (!t) continue;
            const ComponentType* type = w.registry().Find(bd.component);
            for (const auto& tc : t->components())
              if (type && type->isInstance(*tc)) {
                binding->calls.push_back({tc, type->FindOperation(bd.operation), bd.argument});
                break;
              }
          }
          ButtonBinding::Set(*b, binding);
        }
    }
  }
}

// Looks templates up by name in the given scene; an unknown name leaves the field with an empty
// template.
void ApplyTemplates(const SceneFile* scene, const std::vector<Pending>& local) {
  if (!scene) return;
  for (const auto& p : local)
    for (std::size_t ci = 0; ci < p.desc->components.size(); ++ci)
      for (const auto& [f, v] : p.desc->components[ci].fields)
        if (f->kind == FieldKind::Template && v.is_string()) {
          auto it = scene->templates.find(v.get<std::string>());
          f->set(*p.obj->components()[ci], it == scene->templates.end() ? Template{} : it->second);
        }
}

}  // namespace

void World::DoLoad(int buildIndex) {
  // Read and checked before anything of the shown scene goes: a refused
  // file leaves it as it is.
  const SceneFile* file = nullptr;
  try {
    file = &buildList_.Scene(static_cast<std::size_t>(buildIndex));
  } catch (const SceneError& e) {
    WriteLog(true, e.what());
    if (sceneRefused_) sceneRefused_(e.what());
    return;
  }
  const SceneFile& scene = *file;
  loading_ = true;
  // Everything but survivors goes, with its hooks.
  std::vector<SceneObject*> roots;
  // The roots are gathered first, so that objects_ is not being walked while DestroyNow runs the
  // hooks of the old scene.
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroyed_ && !o->survivesLoads_) roots.push_back(o.get());
  for (auto* r : roots) DestroyNow(*r);
  std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
  destroyQueue_.clear();
  // Survivors keep their delayed destroys.
  std::erase_if(delayed_, [](const DelayedDestroy& d) {
    auto o = d.obj.lock();
    return !o || o->destroyed();
  });
  gui_.Cancel();
  pressedButton_.reset();
#if defined(__GLIBC__)
  // What the old scene held goes back to the system now, rather than
  // lingering in the allocator's free lists between scenes.
  malloc_trim(0);
#endif

  activeScene_ = {scene.name, buildIndex};
  std::vector<Pending> created;
  for (const auto& d : scene.objects) BuildObjects(*this, d, nullptr, created, registry_);
  for (const auto& p : created)
    if (!p.desc->active) p.obj->active_ = false;
  ApplyFields(*this, created, created, &scene);
  ApplyTemplates(&scene, created);
  loading_ = false;
  // Hooks run only now, with fields, references and templates in place. The destroyed test matters
  // because the hooks of an earlier root can destroy a later one.
  for (const auto& p : created)
    if (!p.obj->parent() && !p.obj->destroyed()) RunCreation(*p.obj);
  // Handlers may subscribe or unsubscribe while being called, so the loop walks a copy. One
  // removed by an earlier handler is skipped, and one added during the loop first hears of the
  // next load.
  auto subs = subscriptions_;
  for (const auto& s : subs) {
    bool still = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                             [&](const Subscription& x) { return x.id == s.id; });
    if (still) s.handler(activeScene_);
  }
}

void World::LoadSceneNow(int buildIndex) {
  // An index outside the build list is ignored without a message, and the current scene stays.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return;
  DoLoad(buildIndex);
}

// Copies a template into the world and returns its root. The old value of loading_ is put back, so
// a call made during a load returns without running the creation hooks here.
SceneObject* World::Spawn(const ObjectTemplate& t, Vector3 position, Vector3 rotation) {
  std::vector<Pending> created;
  bool wasLoading = loading_;
  loading_ = true;
  BuildObjects(*this, t.root, nullptr, created, registry_);
  for (const auto& p : created)
    if (!p.desc->active) p.obj->active_ = false;
  const SceneFile* owner = buildList_.ReadyByFile(t.file);
  // A shared template takes names from the scene it is copied into.
  if (!owner && activeScene_.buildIndex >= 0 && activeScene_.buildIndex < static_cast<int>(buildList_.size()))
    owner = buildList_.Ready(static_cast<std::size_t>(activeScene_.buildIndex));
  ApplyFields(*this, created, {}, owner);
  ApplyTemplates(owner, created);
  loading_ = wasLoading;
  SceneObject* root = created.front().obj;
  // The given placement replaces the one in the template's root, before the hooks run, so they see
  // the final position and rotation.
  root->SetPosition(position);
  root->SetRotation(rotation);
  if (!loading_) RunCreation(*root);
  return root;
}

}  // namespace hj
