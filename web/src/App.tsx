// The root component. Until the capture-to-draft flow lands it shows only the idle screen.
export default function App() {
  return <main>quillory</main>;
}
